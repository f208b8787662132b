// One step of one path: Sigma_t is drawn from the path's own Sigma_{t-1}
// with the innovation Inuwishinv(:,:,k,t), and the two levels of horizon t
// use its log-variances (irftemp1) and also its Cholesky factor times
// levelshocks(:,k,t) (irftemp2). The lag vectors are built first, from the
// earlier horizons only.
#include <cmath>
#include <cstring>

#include "linalg/chol.h"
#include "linalg/colon.h"
#include "linalg/diag.h"
#include "linalg/dims.h"
#include "linalg/elementwise.h"
#include "linalg/mtimes.h"
#include "response/model.h"
#include "response/vec.h"
#include "runtime/error_catalogue.h"

namespace ariw {

namespace {

// Assigns a vector of ns elements to a target of nt elements.
void assign(const emlrtStack* sp, real_T* target, int32_T nt, const real_T* source, int32_T ns,
            const source_location& loc = ARIW_HERE) {
  emlrtSubAssignSizeCheckR2012b(&nt, 1, &ns, 1, sp, loc);
  if (ns > 0) std::memcpy(target, source, sizeof(real_T) * static_cast<size_t>(ns));
}

// The stacked lag vector XXX of path k at horizon t from the level array irf
// (its checks report the step's site, `loc`):
//   p >= t: [irf(:,k,t-1); ...; irf(:,k,1); y0(:,t); ...; y0(:,p)] (n*p elements)
//   p <  t: [irf(:,k,lagsB(1)); irf(:,k,lagsB(2)); ...]
void lag_vector(const emlrtStack* sp, const ResponseInputs& in, const ResponseSizes& sz, const ResponseWork& w,
                const emxArray_real_T* irf, const char* irfName, int32_T t, int32_T k, emxArray_real_T* XXX,
                const source_location& loc = ARIW_HERE) {
  const int32_T n = sz.n, K = sz.K;
  const real_T p = sz.p;
  // The branch follows how far back the lags reach: with p = 3, horizons 2 and 3 still need y0,
  // while horizon 4 uses levels 3, 2 and 1 alone.
  if (p >= t) {
    const real_T np = static_cast<real_T>(n) * p;
    emlrtIntegerCheckR2012b(np, "n*p", sp, loc);
    emlrtNonNegativeCheckR2012b(np, "n*p", sp, loc);
    const int32_T len = whole_int32(sp, np, "n*p", loc);
    resize(sp, XXX, {len}, loc);
    zero_fill(XXX);
    const emxArray_real_T* lagsA = w.lagsA;
    const int32_T na = numel(lagsA);
    for (int32_T q = 0; q < na; ++q) {
      const int32_T l =
          emlrtDynamicBoundsCheckR2012b(static_cast<int32_T>(lagsA->data[q]), 1, sz.T, irfName, sp, loc);
      // There are t - 1 blocks and t <= p here, so they fill n*(t-1) elements and stay inside the
      // n*p of XXX.
      std::memcpy(XXX->data + static_cast<ptrdiff_t>(n) * q, column(irf, n, K, k, l),
                  sizeof(real_T) * static_cast<size_t>(n));
    }
    // A whole n*p does not make p whole: a 2-by-5 PHI gives n*p = 5 but p = 2.5, which is refused
    // here.
    const int32_T pi = whole_int32(sp, p, "p", loc);
    const emxArray_real_T* y0 = in.y0;
    emlrtDynamicBoundsCheckR2012b(pi, 1, cols(y0), "y0", sp, loc);
    const int32_T ry = rows(y0);
    // Columns t to p of y0 continue the stack. For n = 2, p = 3, t = 2 the level of horizon 1
    // takes elements 0 and 1, and y0 columns 2 and 3 take elements 2 to 5.
    RealView block(y0->data + static_cast<ptrdiff_t>(ry) * (t - 1), {ry, pi - t + 1});
    const int32_T done = n * (t - 1);
    const int32_T nt = len - done, ns = numel(block.get());
    // The block has ry rows per column, not n, so a y0 with another row count makes ns differ from
    // nt and stops here, before vec writes through rest.
    emlrtSubAssignSizeCheckR2012b(&nt, 1, &ns, 1, sp, loc);
    RealView rest(XXX->data + done, {nt});
    vec(sp, block, rest);
    return;
  }
  const emxArray_real_T* lagsB = w.lagsB;
  const int32_T nb = numel(lagsB);
  resize(sp, XXX, {emlrtSizeMulR2012b(n, nb, sp, loc)}, loc);
  for (int32_T q = 0; q < nb; ++q) {
    const real_T lag = lagsB->data[q];
    emlrtIntegerCheckR2012b(lag, irfName, sp, loc);
    const int32_T l = emlrtDynamicBoundsCheckR2012b(static_cast<int32_T>(lag), 1, sz.T, irfName, sp, loc);
    std::memcpy(XXX->data + static_cast<ptrdiff_t>(n) * q, column(irf, n, K, k, l),
                sizeof(real_T) * static_cast<size_t>(n));
  }
}

}  // namespace

// Needed once per horizon before path_step: the lists depend on t and p alone, so the paths share
// them. path_step_square works out its lags itself and does not read them.
void horizon_lags(const emlrtStack* sp, const ResponseSizes& sz, int32_T t, ResponseWork& w) {
  // lagsA = t-1, ..., 1 is read only while p >= t (the lag vector then
  // reaches back to horizon 1); built at every horizon it would make the
  // call quadratic in nlength.
  if (sz.p >= t) {
    colon(sp, static_cast<real_T>(t - 1), -1.0, 1.0, w.lagsA);
  } else {
    resize(sp, w.lagsA.get(), {1, 0});
  }
  // For t = 4 and p = 2 this gives 3, 2. While p >= t the range extends to zero or below, but
  // lag_vector then takes its other branch and does not read it.
  colon(sp, static_cast<real_T>(t - 1), -1.0, static_cast<real_T>(t) - sz.p, w.lagsB);
}

// Horizons must run in increasing t: the step reads the levels of earlier horizons and the path's
// covariance of t - 1, then replaces that covariance by the one of t. Within a horizon, no path
// reads another path's results.
void path_step(const emlrtStack* sp, const ResponseInputs& in, const ResponseSizes& sz, int32_T t, int32_T k,
               ResponseWork& w) {
  const int32_T n = sz.n, K = sz.K, nn = n * n;
  lag_vector(sp, in, sz, w, w.irftemp1, "irftemp1", t, k, w.XXX1);
  lag_vector(sp, in, sz, w, w.irftemp2, "irftemp2", t, k, w.XXX2);

  // Sigma_t of path k, drawn from its own previous covariance.
  const emxArray_real_T* Inuwishinv = in.Inuwishinv;
  // The page shape comes from the array itself rather than from n, so a page of another shape
  // reaches the products in iwstep and fails their dimension checks.
  const int32_T wRows = Inuwishinv->size[0], wCols = Inuwishinv->size[1];
  const ptrdiff_t wPage = static_cast<ptrdiff_t>(wRows) * wCols;  // empty pages may exceed 32 bits
  // A view onto page k of SIG1k, not a copy: it holds Sigma_{t-1} until the copy below overwrites
  // it, and everything after that copy reads Sigma_t.
  RealView sigma(w.SIG1k->data + static_cast<ptrdiff_t>(nn) * (k - 1), {n, n});
  iwscale(sp, in.A, in.C, in.nu, sz.dn, sigma, w.S, w.scale);
  emlrtDynamicBoundsCheckR2012b(t, 1, Inuwishinv->size[3], "Inuwishinv", sp);
  RealView W(Inuwishinv->data + wPage * ((k - 1) + static_cast<ptrdiff_t>(K) * (t - 1)), {wRows, wCols});
  iwstep(sp, w.S, W, w.Snew, w.step);
  {
    const int32_T target[2] = {n, n}, source[2] = {rows(w.Snew.get()), cols(w.Snew.get())};
    emlrtSubAssignSizeCheckR2012b(target, 2, source, 2, sp);
    if (nn > 0) std::memcpy(sigma->data, w.Snew->data, sizeof(real_T) * static_cast<size_t>(nn));
  }
  diag(sp, sigma, w.logd);
  b_log(sp, w.logd);
  // Kept for horizon_means, which averages SIG1diag over the paths; the next horizon overwrites
  // it.
  assign(sp, w.SIG1diag->data + static_cast<ptrdiff_t>(n) * (k - 1), n, w.logd->data, numel(w.logd.get()));

  // Levels without and with the level innovation, on the same Sigma_t.
  const emxArray_real_T* mu = in.mu;
  mtimes(sp, in.B, w.logd, w.Blogd);
  emlrtDimSizeEqCheckR2012b(1, cols(mu), sp);
  plus_vectors(sp, mu->data, rows(mu), w.Blogd->data, rows(w.Blogd.get()), w.mub);
  mtimes(sp, in.PHI, w.XXX1, w.PX1);
  {
    const int32_T nm = numel(w.mub.get());
    emlrtSizeEqCheck1DR2012b(nm, rows(w.PX1.get()), sp);
    emlrtSubAssignSizeCheckR2012b(&n, 1, &nm, 1, sp);
    real_T* y = column(w.irftemp1, n, K, k, t);
    for (int32_T i = 0; i < nm; ++i) y[i] = w.mub->data[i] + w.PX1->data[i];
  }
  // A second factorisation is needed because the level shock is scaled by the factor of Sigma_t
  // itself, whereas the R inside iwstep belongs to the scale S.
  chol(sp, sigma, w.Rk, Triangle::Lower);
  mtimes(sp, in.PHI, w.XXX2, w.PX2);
  {
    const emxArray_real_T* levelshocks = in.levelshocks;
    const int32_T lsRows = levelshocks->size[0], lsCols = levelshocks->size[1];
    const int32_T nm = numel(w.mub.get());
    emlrtSizeEqCheck1DR2012b(nm, rows(w.PX2.get()), sp);
    emlrtDynamicBoundsCheckR2012b(t, 1, levelshocks->size[2], "levelshocks", sp);
    emlrtDynamicBoundsCheckR2012b(k, 1, lsCols, "levelshocks", sp);
    RealView e(levelshocks->data + static_cast<ptrdiff_t>(lsRows) * ((k - 1) + static_cast<ptrdiff_t>(lsCols) * (t - 1)),
               {lsRows, 1});
    mtimes(sp, w.Rk, e, w.Re);
    emlrtSizeEqCheck1DR2012b(nm, rows(w.Re.get()), sp);
    emlrtSubAssignSizeCheckR2012b(&n, 1, &nm, 1, sp);
    real_T* y = column(w.irftemp2, n, K, k, t);
    // The sum is grouped from the left, and path_step_square groups it the same way, since another
    // order could round differently.
    for (int32_T i = 0; i < nm; ++i) y[i] = (w.mub->data[i] + w.PX2->data[i]) + w.Re->data[i];
  }
}

namespace {

bool is(const emxArray_real_T* a, int32_T r, int32_T c) {
  return a->numDimensions == 2 && a->size[0] == r && a->size[1] == c;
}

}  // namespace

// Reads sz.T, so it has to be called after horizon_one; with the initial T = 0 it returns false.
bool path_loop_fits(const ResponseInputs& in, const ResponseSizes& sz) {
  const int32_T n = sz.n, K = sz.K, T = sz.T;
  if (n < 1 || T < 2 || !is(in.A, n, n) || !is(in.B, n, n) || !is(in.C, n, n) || !is(in.mu, n, 1)) return false;
  const real_T p = sz.p;
  // The negated comparison also rejects NaN, and the cap keeps the cast to int32_T below in range.
  if (!(p >= 0.0) || p != std::floor(p) || p > 1e6 || in.PHI->numDimensions != 2) return false;
  const int32_T pi = static_cast<int32_T>(p);
  if (in.PHI->size[0] != n || in.PHI->size[1] != n * pi) return false;
  if (in.y0->numDimensions != 2 || in.y0->size[0] != n || in.y0->size[1] < (pi > 1 ? pi : 1)) return false;
  const emxArray_real_T* W = in.Inuwishinv;
  const emxArray_real_T* e = in.levelshocks;
  return W->numDimensions == 4 && W->size[0] == n && W->size[1] == n && W->size[2] == K && W->size[3] >= T &&
         e->numDimensions == 3 && e->size[0] == n && e->size[1] == K && e->size[2] >= T;
}

// path_step_square writes through raw pointers and does not resize, so this must run before it,
// and only once path_loop_fits has returned true. Snew is left out because that step writes
// Sigma_t directly into SIG1k.
void square_reserve(const emlrtStack* sp, const ResponseSizes& sz, ResponseWork& w) {
  const int32_T n = sz.n, np = n * static_cast<int32_T>(sz.p);
  for (emxArray_real_T* a : {w.XXX1.get(), w.XXX2.get()}) resize(sp, a, {np});
  for (emxArray_real_T* a : {w.S.get(), w.scale.AS.get(), w.scale.P.get(), w.step.R.get(), w.step.T.get(),
                             w.step.Rt.get(), w.Rk.get()})
    resize(sp, a, {n, n});
  for (emxArray_real_T* a : {w.logd.get(), w.Blogd.get(), w.mub.get(), w.PX1.get(), w.PX2.get(), w.Re.get()})
    resize(sp, a, {n});
}

void path_step_square(const emlrtStack* sp, const ResponseInputs& in, const ResponseSizes& sz, int32_T t, int32_T k,
                      ResponseWork& w) {
  const int32_T n = sz.n, K = sz.K, pi = static_cast<int32_T>(sz.p);
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  // Lag block q: the level lag q + 1 horizons back, or y0(:, q + 1) where
  // that reaches before horizon 1.
  for (int32_T q = 0; q < pi; ++q) {
    // With p = 3 and t = 3, q = 0 and 1 take levels 2 and 1, while q = 2 has lag 0 and takes y0
    // column 3: the same stack that lag_vector builds.
    const int32_T lag = t - 1 - q;
    const real_T* y0 = in.y0->data + static_cast<ptrdiff_t>(n) * q;
    std::memcpy(w.XXX1->data + static_cast<ptrdiff_t>(n) * q, lag >= 1 ? column(w.irftemp1, n, K, k, lag) : y0,
                sizeof(real_T) * static_cast<size_t>(n));
    std::memcpy(w.XXX2->data + static_cast<ptrdiff_t>(n) * q, lag >= 1 ? column(w.irftemp2, n, K, k, lag) : y0,
                sizeof(real_T) * static_cast<size_t>(n));
  }

  // Sigma_t = R*W*R', R the lower factor of the scale, over Sigma_{t-1}.
  real_T* sigma = w.SIG1k->data + nn * (k - 1);
  iwscale(n, in.A->data, w.scale.At->data, in.C->data, in.nu, sigma, w.scale.AS->data, w.scale.P->data, w.S->data);
  const real_T* W = in.Inuwishinv->data + nn * ((k - 1) + static_cast<ptrdiff_t>(K) * (t - 1));
  real_T* R = w.step.R->data;
  cholesky(sp, Triangle::Lower, n, w.S->data, R);
  gemm(n, n, n, R, W, w.step.T->data);
  transpose(n, n, R, w.step.Rt->data);
  // Written straight over Sigma_{t-1}, which is no longer needed: the scale in S was formed from
  // it before the factorisation.
  gemm(n, n, n, w.step.T->data, w.step.Rt->data, sigma);

  real_T* logd = w.logd->data;
  // Steps of n + 1 walk the diagonal in column-major storage: 0, 4, 8 for n = 3.
  for (int32_T i = 0; i < n; ++i) logd[i] = sigma[i * (n + 1)];
  // The whole diagonal is tested before the first logarithm. A zero is not refused and gives -Inf.
  for (int32_T i = 0; i < n; ++i)
    if (logd[i] < 0.0) error_domain(sp, "log");
  for (int32_T i = 0; i < n; ++i) logd[i] = muDoubleScalarLog(logd[i]);
  std::memcpy(w.SIG1diag->data + static_cast<ptrdiff_t>(n) * (k - 1), logd, sizeof(real_T) * static_cast<size_t>(n));

  // The two levels.
  real_T* mub = w.mub->data;
  gemm(n, 1, n, in.B->data, logd, w.Blogd->data);
  for (int32_T i = 0; i < n; ++i) mub[i] = in.mu->data[i] + w.Blogd->data[i];
  gemm(n, 1, n * pi, in.PHI->data, w.XXX1->data, w.PX1->data);
  real_T* y1 = column(w.irftemp1, n, K, k, t);
  for (int32_T i = 0; i < n; ++i) y1[i] = mub[i] + w.PX1->data[i];
  // Placed after the first level, as in path_step, so a failed factorisation is raised at the same
  // point of the step.
  cholesky(sp, Triangle::Lower, n, sigma, w.Rk->data);
  gemm(n, 1, n * pi, in.PHI->data, w.XXX2->data, w.PX2->data);
  const real_T* e = in.levelshocks->data + static_cast<ptrdiff_t>(n) * ((k - 1) + static_cast<ptrdiff_t>(K) * (t - 1));
  gemm(n, 1, n, w.Rk->data, e, w.Re->data);
  real_T* y2 = column(w.irftemp2, n, K, k, t);
  for (int32_T i = 0; i < n; ++i) y2[i] = (mub[i] + w.PX2->data[i]) + w.Re->data[i];
}

}  // namespace ariw
