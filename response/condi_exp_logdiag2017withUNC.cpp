// The response analysis. Every working array and workspace record is created
// once at entry; the path loop only resizes them to extents they already
// hold, so after the first horizon nothing is allocated.
#include "response/condi_exp_logdiag2017withUNC.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "linalg/chol.h"
#include "linalg/colon.h"
#include "linalg/diag.h"
#include "linalg/dims.h"
#include "linalg/elementwise.h"
#include "linalg/mean.h"
#include "linalg/mtimes.h"
#include "linalg/repmat.h"
#include "linalg/reshape.h"
#include "linalg/squeeze.h"
#include "linalg/var.h"
#include "response/LAAD.h"
#include "response/iwscale.h"
#include "response/iwstep.h"
#include "response/vcvcalc.h"
#include "response/vec.h"
#include "runtime/checks.h"

using namespace ariw;

namespace {

// A scalar argument used as a 32-bit count or index: whole, and within the
// 32-bit range (a value beyond it is refused like a non-whole one).
int32_T whole_int32(const emlrtStack* sp, real_T x, const char* name, const source_location& loc = ARIW_HERE) {
  emlrtIntegerCheckR2012b(x, name, sp, loc);
  if (x < -2147483648.0 || x > 2147483647.0) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", x);
    emlrtErrorWithMessageIdR2012b(sp, emlrtLocation::here(loc), "ariw:runtime:nonIntegerValue", {name, text});
  }
  return static_cast<int32_T>(x);
}

// y = a + b for two vectors of equal length.
void plus_vectors(const emlrtStack* sp, const real_T* a, int32_T na, const real_T* b, int32_T nb,
                  emxArray_real_T* y) {
  emlrtSizeEqCheck1DR2012b(na, nb, sp);
  resize(sp, y, {na});
  for (int32_T i = 0; i < na; ++i) y->data[i] = a[i] + b[i];
}

// The n elements of column (k, t) of an n-by-K-by-nlength array.
inline real_T* column(const emxArray_real_T* a, int32_T n, int32_T K, int32_T k, int32_T t) {
  return a->data + static_cast<ptrdiff_t>(n) * ((k - 1) + static_cast<ptrdiff_t>(K) * (t - 1));
}

// Assigns a vector of ns elements to a target of nt elements.
void assign(const emlrtStack* sp, real_T* target, int32_T nt, const real_T* source, int32_T ns) {
  emlrtSubAssignSizeCheckR2012b(&nt, 1, &ns, 1, sp);
  if (ns > 0) std::memcpy(target, source, sizeof(real_T) * static_cast<size_t>(ns));
}

// The stacked lag vector of path k at horizon t from the level array irf:
//   p >= t: [irf(:,k,t-1); ...; irf(:,k,1); y0(:,t); ...; y0(:,p)] (n*p elements)
//   p <  t: [irf(:,k,lagsB(1)); irf(:,k,lagsB(2)); ...]
void lag_vector(const emlrtStack* sp, const emxArray_real_T* irf, const char* irfName, int32_T n, int32_T K,
                int32_T nlength, int32_T k, int32_T t, real_T p, const emxArray_real_T* lagsA,
                const emxArray_real_T* lagsB, const emxArray_real_T* y0, emxArray_real_T* XXX) {
  if (p >= t) {
    const real_T np = static_cast<real_T>(n) * p;
    emlrtIntegerCheckR2012b(np, "n*p", sp);
    emlrtNonNegativeCheckR2012b(np, "n*p", sp);
    const int32_T len = whole_int32(sp, np, "n*p");
    resize(sp, XXX, {len});
    zero_fill(XXX);
    const int32_T na = numel(lagsA);
    for (int32_T q = 0; q < na; ++q) {
      const int32_T l = emlrtDynamicBoundsCheckR2012b(static_cast<int32_T>(lagsA->data[q]), 1, nlength, irfName, sp);
      std::memcpy(XXX->data + static_cast<ptrdiff_t>(n) * q, column(irf, n, K, k, l),
                  sizeof(real_T) * static_cast<size_t>(n));
    }
    const int32_T pi = whole_int32(sp, p, "p");
    emlrtDynamicBoundsCheckR2012b(pi, 1, cols(y0), "y0", sp);
    const int32_T ry = rows(y0);
    RealView block(y0->data + static_cast<ptrdiff_t>(ry) * (t - 1), {ry, pi - t + 1});
    const int32_T done = n * (t - 1);
    const int32_T nt = len - done, ns = numel(block.get());
    emlrtSubAssignSizeCheckR2012b(&nt, 1, &ns, 1, sp);
    RealView rest(XXX->data + done, {nt});
    vec(sp, block, rest);
    return;
  }
  const int32_T nb = numel(lagsB);
  resize(sp, XXX, {emlrtSizeMulR2012b(n, nb, sp)});
  for (int32_T q = 0; q < nb; ++q) {
    const real_T lag = lagsB->data[q];
    emlrtIntegerCheckR2012b(lag, irfName, sp);
    const int32_T l = emlrtDynamicBoundsCheckR2012b(static_cast<int32_T>(lag), 1, nlength, irfName, sp);
    std::memcpy(XXX->data + static_cast<ptrdiff_t>(n) * q, column(irf, n, K, k, l),
                sizeof(real_T) * static_cast<size_t>(n));
  }
}

}  // namespace

void condi_exp_logdiag2017withUNC(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B,
                                  const emxArray_real_T* C, const emxArray_real_T* PHI, const emxArray_real_T* mu,
                                  real_T nu, real_T nlength, real_T nirf, const emxArray_real_T* y0,
                                  const emxArray_real_T* SIG0, const emxArray_real_T* sig0,
                                  const emxArray_real_T* Q, const emxArray_real_T* L, const emxArray_real_T* D,
                                  const emxArray_real_T* Inuwishinv, const emxArray_real_T* levelshocks,
                                  emxArray_real_T* irfmean1, emxArray_real_T* irfSIGtemp1,
                                  emxArray_real_T* irflogSIGtemp1, emxArray_real_T* irfvar2, real_T* nanscalar) {
  // Derived sizes.
  const int32_T n = rows(PHI);
  const real_T dn = static_cast<real_T>(n);
  const real_T p = static_cast<real_T>(cols(PHI)) / dn;
  const real_T m = ((dn + 1.0) * dn) * 0.5;
  const int32_T K = Inuwishinv->size[2];

  // Working arrays of the whole call.
  RealArray selector(sp, 1), Sinv1(sp, 2), vcvvol(sp, 2), cholvcv(sp, 2), impact(sp, 2), laad(sp, 2);
  RealArray cvec(sp, 1), vechC(sp, 2), Ls(sp, 2), sum1(sp, 1), Is(sp, 2), sig1(sp, 1), Dsig(sp, 2);
  RealArray SIG1(sp, 2), logSIG1diag(sp, 1), Blog(sp, 2), base(sp, 1), baseK(sp, 2), R1(sp, 2), Reps(sp, 2);
  RealArray irftemp1(sp, 3), irftemp2(sp, 3), SIG1k(sp, 3), SIG1diag(sp, 2), lagsA(sp, 2), lagsB(sp, 2);
  RealArray XXX1(sp, 1), XXX2(sp, 1), S(sp, 2), Snew(sp, 2), logd(sp, 1), Blogd(sp, 2), mub(sp, 1);
  RealArray PX1(sp, 2), PX2(sp, 2), Rk(sp, 2), Re(sp, 2), meanlog(sp, 2), pathstat(sp, 3);
  IwscaleWork scaleWork(sp);
  IwstepWork stepWork(sp);

  // The impulse selector.
  assertValidSizeArg(sp, m);  // n of 65536 or more gives m beyond 32 bits
  const int32_T mi = static_cast<int32_T>(m);
  resize(sp, selector.get(), {mi});
  zero_fill(selector.get());
  if (nirf > 0.0) {
    const int32_T q = whole_int32(sp, nirf, "nirf");
    emlrtDynamicBoundsCheckR2012b(q, 1, mi, "selector", sp);
    selector->data[q - 1] = 1.0;
  }

  // Impulse covariance: vcvvol of the step from SIG0, its lower Cholesky
  // factor and the rotation.
  iwscale(sp, A, C, nu, dn, SIG0, Sinv1, scaleWork);
  vcvcalc(sp, Sinv1, nu, dn, vcvvol);
  chol(sp, vcvvol, cholvcv, Triangle::Lower);
  mtimes(sp, cholvcv, Q, impact);

  // sig1 = (vech(C) + LAAD*sig0) + impact*selector, then Sigma_1.
  LAAD(sp, L, A, D, laad);
  const int32_T cs[2] = {rows(C), cols(C)};
  const int32_T allPositions[2] = {1, numel(C)};
  indexShapeCheck(sp, cs, allPositions);
  vec(sp, C, cvec);
  mtimes(sp, L, cvec, vechC);
  mtimes(sp, laad, sig0, Ls);
  emlrtDimSizeEqCheckR2012b(1, cols(Ls.get()), sp);
  plus_vectors(sp, vechC->data, rows(vechC.get()), Ls->data, rows(Ls.get()), sum1);
  mtimes(sp, impact, selector, Is);
  plus_vectors(sp, sum1->data, numel(sum1.get()), Is->data, rows(Is.get()), sig1);
  mtimes(sp, D, sig1, Dsig);
  reshape(sp, Dsig, dn, dn, SIG1);
  diag(sp, SIG1, logSIG1diag);
  b_log(sp, logSIG1diag);

  // Result and level arrays.
  const int32_T T = whole_int32(sp, nlength, "nlength");
  emlrtNonNegativeCheckR2012b(nlength, "nlength", sp);
  resize(sp, irftemp1.get(), {n, K, T});
  zero_fill(irftemp1.get());
  resize(sp, irfSIGtemp1, {n, n, T});
  zero_fill(irfSIGtemp1);
  resize(sp, irflogSIGtemp1, {n, n, T});
  zero_fill(irflogSIGtemp1);
  resize(sp, irftemp2.get(), {n, K, T});
  zero_fill(irftemp2.get());
  const int32_T nn = n * n, nK = n * K;

  // Horizon 1: Sigma_1 is not drawn; every path starts from the same levels.
  emlrtDynamicBoundsCheckR2012b(1, 1, cols(y0), "y0", sp);
  mtimes(sp, B, logSIG1diag, Blog);
  plus_vectors(sp, y0->data, rows(y0), Blog->data, rows(Blog.get()), base);
  b_repmat(sp, base, static_cast<real_T>(K), baseK);
  emlrtDynamicBoundsCheckR2012b(1, 1, T, "irftemp1", sp);
  {
    const int32_T target[2] = {n, K}, source[2] = {rows(baseK.get()), cols(baseK.get())};
    emlrtSubAssignSizeCheckR2012b(target, 2, source, 2, sp);
    if (nK > 0) std::memcpy(irftemp1->data, baseK->data, sizeof(real_T) * static_cast<size_t>(nK));
  }
  emlrtDynamicBoundsCheckR2012b(1, 1, T, "irfSIGtemp1", sp);
  if (nn > 0) std::memcpy(irfSIGtemp1->data, SIG1->data, sizeof(real_T) * static_cast<size_t>(nn));
  {
    RealView page(irflogSIGtemp1->data, {n, n});
    b_diag(sp, logSIG1diag, page);
  }
  chol(sp, SIG1, R1, Triangle::Lower);
  const int32_T lsRows = levelshocks->size[0], lsCols = levelshocks->size[1];
  emlrtDynamicBoundsCheckR2012b(1, 1, levelshocks->size[2], "levelshocks", sp);
  {
    RealView shocks(levelshocks->data, {lsRows, lsCols});
    mtimes(sp, R1, shocks, Reps);
    const int32_T bs[2] = {rows(baseK.get()), cols(baseK.get())}, rs[2] = {rows(Reps.get()), cols(Reps.get())};
    emlrtSizeEqCheckNDR2012b(bs, rs, 2, sp);
    const int32_T target[2] = {n, K};
    emlrtSubAssignSizeCheckR2012b(target, 2, bs, 2, sp);
    for (int32_T q = 0; q < nK; ++q) irftemp2->data[q] = baseK->data[q] + Reps->data[q];
  }

  // One covariance per path, all equal to Sigma_1 before the first draw.
  const real_T counts[3] = {1.0, 1.0, static_cast<real_T>(K)};
  c_repmat(sp, SIG1, counts, SIG1k);
  resize(sp, SIG1diag.get(), {n, K});
  zero_fill(SIG1diag.get());

  const int32_T wRows = Inuwishinv->size[0], wCols = Inuwishinv->size[1];
  const ptrdiff_t wPage = static_cast<ptrdiff_t>(wRows) * wCols;  // empty pages may exceed 32 bits
  // lagsA grows to T - 1 elements; reserving them now keeps its growth out
  // of the horizon loop.
  if (T > 1) resize(sp, lagsA.get(), {1, T - 1});
  emlrtForLoopVectorCheckR2012b(2.0, 1.0, static_cast<real_T>(T), sp);
  check_loop_bound(sp, T);
  check_loop_bound(sp, K);
  for (int32_T t = 2; t <= T; ++t) {
    colon(sp, static_cast<real_T>(t - 1), -1.0, 1.0, lagsA);
    colon(sp, static_cast<real_T>(t - 1), -1.0, static_cast<real_T>(t) - p, lagsB);
    for (int32_T k = 1; k <= K; ++k) {
      lag_vector(sp, irftemp1, "irftemp1", n, K, T, k, t, p, lagsA, lagsB, y0, XXX1);
      lag_vector(sp, irftemp2, "irftemp2", n, K, T, k, t, p, lagsA, lagsB, y0, XXX2);

      // Sigma_t of path k, drawn from its own previous covariance.
      RealView sigma(SIG1k->data + static_cast<ptrdiff_t>(nn) * (k - 1), {n, n});
      iwscale(sp, A, C, nu, dn, sigma, S, scaleWork);
      emlrtDynamicBoundsCheckR2012b(t, 1, Inuwishinv->size[3], "Inuwishinv", sp);
      RealView W(Inuwishinv->data + static_cast<ptrdiff_t>(wPage) * ((k - 1) + static_cast<ptrdiff_t>(K) * (t - 1)),
                 {wRows, wCols});
      iwstep(sp, S, W, Snew, stepWork);
      {
        const int32_T target[2] = {n, n}, source[2] = {rows(Snew.get()), cols(Snew.get())};
        emlrtSubAssignSizeCheckR2012b(target, 2, source, 2, sp);
        if (nn > 0) std::memcpy(sigma->data, Snew->data, sizeof(real_T) * static_cast<size_t>(nn));
      }
      diag(sp, sigma, logd);
      b_log(sp, logd);
      assign(sp, SIG1diag->data + static_cast<ptrdiff_t>(n) * (k - 1), n, logd->data, numel(logd.get()));

      // Levels without and with the level innovation, on the same Sigma_t.
      mtimes(sp, B, logd, Blogd);
      emlrtDimSizeEqCheckR2012b(1, cols(mu), sp);
      plus_vectors(sp, mu->data, rows(mu), Blogd->data, rows(Blogd.get()), mub);
      mtimes(sp, PHI, XXX1, PX1);
      {
        const int32_T nm = numel(mub.get());
        emlrtSizeEqCheck1DR2012b(nm, rows(PX1.get()), sp);
        emlrtSubAssignSizeCheckR2012b(&n, 1, &nm, 1, sp);
        real_T* y = column(irftemp1, n, K, k, t);
        for (int32_T i = 0; i < nm; ++i) y[i] = mub->data[i] + PX1->data[i];
      }
      chol(sp, sigma, Rk, Triangle::Lower);
      mtimes(sp, PHI, XXX2, PX2);
      {
        const int32_T nm = numel(mub.get());
        emlrtSizeEqCheck1DR2012b(nm, rows(PX2.get()), sp);
        emlrtDynamicBoundsCheckR2012b(t, 1, levelshocks->size[2], "levelshocks", sp);
        emlrtDynamicBoundsCheckR2012b(k, 1, lsCols, "levelshocks", sp);
        RealView e(levelshocks->data + static_cast<ptrdiff_t>(lsRows) * ((k - 1) + static_cast<ptrdiff_t>(lsCols) * (t - 1)),
                   {lsRows, 1});
        mtimes(sp, Rk, e, Re);
        emlrtSizeEqCheck1DR2012b(nm, rows(Re.get()), sp);
        emlrtSubAssignSizeCheckR2012b(&n, 1, &nm, 1, sp);
        real_T* y = column(irftemp2, n, K, k, t);
        for (int32_T i = 0; i < nm; ++i) y[i] = (mub->data[i] + PX2->data[i]) + Re->data[i];
      }
      emlrtPollInterrupt(sp);
    }
    {
      RealView page(irfSIGtemp1->data + static_cast<ptrdiff_t>(nn) * (t - 1), {n, n});
      mean(sp, SIG1k, page);
    }
    b_mean(sp, SIG1diag, meanlog);
    {
      RealView page(irflogSIGtemp1->data + static_cast<ptrdiff_t>(nn) * (t - 1), {n, n});
      b_diag(sp, meanlog, page);
    }
    emlrtPollInterrupt(sp);
  }

  c_mean(sp, irftemp1, pathstat);
  squeeze(sp, pathstat, irfmean1);
  var(sp, irftemp2, pathstat);
  squeeze(sp, pathstat, irfvar2);
  *nanscalar = host_nan();
}
