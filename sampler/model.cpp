/*
 * Carries out the steps of one particle on the general path, handing results on through the shared
 * ModelWork instead of returning them. transition_product leaves its product in w.scale, and
 * transition_scale turns the latest product into w.S, so the two must run in that order for the
 * same particle. wishart_proposal then draws w.prec and inverts it into w.state, and
 * observation_mean fills w.m.
 */
#include "sampler/model.h"

#include <cstring>

#include "linalg/diag.h"
#include "linalg/dims.h"
#include "linalg/elementwise.h"
#include "linalg/mtimes.h"

namespace ariw {

ModelWork::ModelWork(const emlrtStack* sp, const SamplerInputs& in)
    : scale(sp, in.A), S(sp, 2), Sinv(sp, 2), Uinv(sp, 2), L(sp, 2), prec(sp, 2), state(sp, 2), v(sp, 1),
      dlog(sp, 1), b(sp, 1), m(sp, 1), pd(sp), wish(sp), dens(sp) {}

void transition_product(const emlrtStack* sp, const SamplerInputs& in, const emxArray_real_T* Sigma,
                        ModelWork& w) {
  iwscale_product(sp, in.A, in.C, Sigma, w.scale);
}

void transition_scale(const emlrtStack* sp, const SamplerInputs& in, int32_T n, ModelWork& w) {
  iwscale_from_product(sp, in.C, in.nu, static_cast<real_T>(n), w.scale, w.S);
}

void wishart_proposal(const emlrtStack* sp, const SamplerInputs& in, const emxArray_real_T* S, int32_T i,
                      int32_T t, ModelWork& w) {
  pdinv(sp, S, w.Sinv, w.Uinv, w.pd);
  // The transpose of the Uinv just computed serves as the factor given to mywishrnd, so Sinv is
  // not factorised here.
  transpose(sp, w.Uinv, w.L);

  const emxArray_real_T* c2r = in.pg_c2r;
  const emxArray_real_T* snr = in.pg_snr;
  emlrtDynamicBoundsCheckR2012b(i, 1, c2r->size[1], "pg_c2r", sp);
  emlrtDynamicBoundsCheckR2012b(t, 1, c2r->size[2], "pg_c2r", sp);
  emlrtDynamicBoundsCheckR2012b(i, 1, snr->size[1], "pg_snr", sp);
  emlrtDynamicBoundsCheckR2012b(t, 1, snr->size[2], "pg_snr", sp);
  const ptrdiff_t kc = c2r->size[0], kz = snr->size[0];
  // Views column i of page t in place: with kc = 3, 10 columns, i = 2 and t = 3, the offset is
  // 3·(1 + 20) = 63.
  RealView c(c2r->data + kc * ((i - 1) + static_cast<ptrdiff_t>(c2r->size[1]) * (t - 1)),
             {static_cast<int32_T>(kc)});
  RealView z(snr->data + kz * ((i - 1) + static_cast<ptrdiff_t>(snr->size[1]) * (t - 1)),
             {static_cast<int32_T>(kz)});

  mywishrnd(sp, w.Sinv, w.L, c, z, w.prec, w.wish);
  // Both results sit in reused buffers, so the caller must store them before the next proposal
  // overwrites them.
  b_pdinv(sp, w.prec, w.state, w.pd);
}

void observation_mean(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order,
                      const emxArray_real_T* x, const emxArray_real_T* Sigma, ModelWork& w) {
  const emxArray_real_T* mu = in.mu;
  // The order only decides which error a badly shaped mu raises first: here its column count is
  // tested before the product can fail.
  if (order == MuCheckOrder::ColumnsFirst) emlrtDimSizeEqCheckR2012b(mu->size[1], 1, sp);
  mtimes(sp, in.PHI, x, w.v);
  if (order == MuCheckOrder::AfterProduct) {
    const int32_T expected[2] = {w.v->size[0], 1};
    emlrtSizeEqCheckNDR2012b(mu->size, expected, 2, sp);
  } else {
    emlrtSizeEqCheck1DR2012b(mu->size[0], w.v->size[0], sp);
  }
  diag(sp, Sigma, w.dlog);
  b_log(sp, w.dlog);
  mtimes(sp, in.B, w.dlog, w.b);
  emlrtSizeEqCheck1DR2012b(mu->size[0], w.b->size[0], sp);
  const int32_T k = mu->size[0];
  resize(sp, w.m.get(), {k});
  // The grouping (v + mu) + b fixes the rounding; regrouping could change the last bits.
  for (int32_T r = 0; r < k; ++r) w.m->data[r] = (w.v->data[r] + mu->data[r]) + w.b->data[r];
}

int32_T particle_index(const emlrtStack* sp, real_T j, int32_T N, const char* array,
                       const source_location& loc) {
  // A whole number in 1 .. N (every index a resampling draws) passes both
  // checks below; they are made for the others, in their order.
  const int32_T whole = j >= 1.0 && j <= static_cast<real_T>(N) ? static_cast<int32_T>(j) : 0;
  // 2.5 truncates to 2 and fails the comparison; NaN became 0 above, so it is never cast.
  if (whole >= 1 && static_cast<real_T>(whole) == j) return whole;
  emlrtIntegerCheckR2012b(j, array, sp, loc);
  // Out-of-range doubles become the nearest int32 beyond the range, so the
  // bounds check still refuses them.
  const int32_T k = j < 1.0 ? 0 : (j > 2147483646.0 ? 2147483647 : static_cast<int32_T>(j));
  return emlrtDynamicBoundsCheckR2012b(k, 1, N, array, sp, loc);
}

void store_slice(const emlrtStack* sp, real_T* target, int32_T n, const emxArray_real_T* src,
                 const source_location& loc) {
  const int32_T ext[2] = {n, n};
  // Requiring src to be n by n keeps the copy within its elements.
  emlrtSubAssignSizeCheckR2012b(ext, 2, src->size, 2, sp, loc);
  if (n > 0) std::memcpy(target, src->data, sizeof(real_T) * static_cast<size_t>(n) * static_cast<size_t>(n));
}

}  // namespace ariw
