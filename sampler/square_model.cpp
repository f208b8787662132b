#include "sampler/square_model.h"

#include <cstring>

#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "runtime/error_catalogue.h"

namespace ariw {

namespace {

bool is(const emxArray_real_T* a, int32_T r, int32_T c) {
  return a->numDimensions == 2 && a->size[0] == r && a->size[1] == c;
}

}  // namespace

bool well_formed(const SamplerInputs& in) {
  const emxArray_real_T* c2r = in.pg_c2r;
  if (c2r->numDimensions != 3) return false;
  const int32_T n = c2r->size[0], N = c2r->size[1], T = c2r->size[2];
  constexpr int32_T kMax = 2147483647;  // the loop-bound check's value
  if (n < 1 || N < 1 || T < 1 || n == kMax || N == kMax || T == kMax) return false;
  const emxArray_real_T* p0 = in.p_sm0;
  if (p0->numDimensions != 3 || p0->size[0] != n || p0->size[1] != n || p0->size[2] < T) return false;
  if (in.yt->numDimensions != 2 || in.yt->size[0] < T || in.yt->size[1] != n) return false;
  const int32_T p = in.PHI->numDimensions == 2 ? in.PHI->size[1] : -1;
  if (!is(in.PHI, n, p) || in.xt->numDimensions != 2 || in.xt->size[0] < T || in.xt->size[1] != p) return false;
  if (!is(in.mu, n, 1) || !is(in.B, n, n)) return false;
  if (T >= 2 && (!is(in.A, n, n) || !is(in.C, n, n))) return false;
  if (N >= 2) {
    const emxArray_real_T* snr = in.pg_snr;
    if (!is(in.V0inv, n, n) || snr->numDimensions != 3 || snr->size[0] != n * (n - 1) / 2 ||
        snr->size[1] < N || snr->size[2] < T)
      return false;
  }
  if (T >= 2) {
    const emxArray_real_T* uu = in.pg_uu;
    if (uu->numDimensions != 2 || uu->size[0] < N || uu->size[0] == kMax || uu->size[1] < T) return false;
  }
  return numel(in.pg_uu0) >= T;
}

SquareModel::SquareModel(const emlrtStack* sp, const SamplerInputs& in)
    : n(in.pg_c2r->size[0]), N(in.pg_c2r->size[1]), buf(sp, 1), factors(sp, 1),
      made(sp, 1), pd(sp), lu(sp) {
  const int32_T nn = n * n;
  resize(sp, buf.get(), {emlrtSizeMulR2012b(nn, 11, sp) + 6 * n});
  zeros_exact(sp, factors.get(), {emlrtSizeMulR2012b(nn, N, sp)});
  zeros_exact(sp, made.get(), {N});
  pd.reserve(sp, n);
  lu.reserve(sp, n);
  real_T* q = buf->data;
  for (real_T** slot : {&At, &AS, &P, &S, &Sinv, &Uinv, &L0}) {
    *slot = q;
    q += nn;
  }
  wish = q;  // 3 n-by-n
  q += 3 * nn;
  dens = q;  // n-by-n, and 2n more
  q += nn + 2 * n;
  for (real_T** slot : {&v, &dlog, &bl, &m}) {
    *slot = q;
    q += n;
  }
  if (in.pg_c2r->size[2] >= 2) transpose(n, n, in.A->data, At);
}

real_T square_particle(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t, int32_T parent,
                       const real_T* parent_state, real_T* prec, real_T* state, const real_T* y,
                       const real_T* x, SquareModel& w) {
  const int32_T n = w.n;
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  if (i > 1) {
    // The proposal's scale factor L = Uinv', Uinv from pdinv of the scale.
    const real_T* L;
    if (t == 1) {
      if (!w.L0_made) {
        pdinv(sp, n, in.V0inv->data, nullptr, w.Uinv, w.pd);
        transpose(n, n, w.Uinv, w.L0);
        w.L0_made = true;
      }
      L = w.L0;
    } else {
      real_T* Lp = w.factors->data + nn * (parent - 1);
      if (w.made->data[parent - 1] != t) {
        iwscale(n, in.A->data, w.At, in.C->data, in.nu, parent_state, w.AS, w.P, w.S);
        pdinv(sp, n, w.S, nullptr, w.Uinv, w.pd);
        transpose(n, n, w.Uinv, Lp);
        w.made->data[parent - 1] = t;
      }
      L = Lp;
    }
    const emxArray_real_T* c2r = in.pg_c2r;
    const emxArray_real_T* snr = in.pg_snr;
    const real_T* c = c2r->data + static_cast<ptrdiff_t>(n) * ((i - 1) + static_cast<ptrdiff_t>(w.N) * (t - 1));
    const real_T* z = snr->data + static_cast<ptrdiff_t>(snr->size[0]) *
                                      ((i - 1) + static_cast<ptrdiff_t>(snr->size[1]) * (t - 1));
    mywishrnd(sp, n, L, c, z, prec, w.wish);
    pdinv(sp, n, prec, state, nullptr, w.pd);
  } else {
    const real_T* ref = in.p_sm0->data + nn * (t - 1);
    pdinv(sp, n, ref, prec, nullptr, w.pd);
    std::memcpy(state, ref, sizeof(real_T) * static_cast<size_t>(nn));
  }

  // The observation mean (PHI*x + mu) + B*log(diag(state)).
  if (!w.v_made) {
    gemm(n, 1, in.PHI->size[1], in.PHI->data, x, w.v);
    w.v_made = true;
  }
  for (int32_T k = 0; k < n; ++k) w.dlog[k] = state[k * (n + 1)];
  for (int32_T k = 0; k < n; ++k)
    if (w.dlog[k] < 0.0) error_domain(sp, "log");
  for (int32_T k = 0; k < n; ++k) w.dlog[k] = muDoubleScalarLog(w.dlog[k]);
  gemm(n, 1, n, in.B->data, w.dlog, w.bl);
  const real_T* mu = in.mu->data;
  for (int32_T k = 0; k < n; ++k) w.m[k] = (w.v[k] + mu[k]) + w.bl[k];
  return logmvnpdf(sp, n, y, w.m, state, prec, w.lu, w.dens);
}

real_T square_backward_weight(const emlrtStack* sp, const SamplerInputs& in, const real_T* Sigma,
                              const real_T* Xinv, SquareModel& w) {
  const int32_T n = w.n;
  iwscale(n, in.A->data, w.At, in.C->data, in.nu, Sigma, w.AS, w.P, w.S);
  return logiwishpdf_propto(sp, n, w.S, in.nu, Xinv, w.lu, w.dens);
}

}  // namespace ariw
