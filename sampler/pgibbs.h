// One particle Gibbs update of the covariance path Σ_1 … Σ_T of the
// autoregressive inverse-Wishart state-space model
//   Σ_1 ~ IW(V0inv),  Σ_t | Σ_{t-1} ~ IW(ν, S(Σ_{t-1})),
//   S(Σ) = (ν - n - 1)·(C + A·Σ·A'),
//   y_t | Σ_t ~ N((PHI·x_t + mu) + B·log diag(Σ_t), Σ_t):
// a conditional particle filter with N particles whose particle 1 is the
// reference path p_sm0 (proposals from the model's dynamics, multinomial
// resampling at every step with the uniforms pg_uu), then a backward draw
// of a new path with the uniforms pg_uu0. Every variate is an input, so the
// update is a deterministic function of its arguments.
//
// n, N, T are the three extents of pg_c2r. Outputs: p_sm and p_sminv
// (n-by-n-by-T: the chosen states and the precisions stored with them) and
// p_neff (T: the effective sample size of the forward weights).
//
// Errors: every check of the sweep and of the backward draw, where the
// offending value is first used; see forward_sweep.cpp and backward_draw.cpp.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

struct SamplerInputs {
  const emxArray_real_T* p_sm0;
  const emxArray_real_T* yt;
  const emxArray_real_T* xt;
  real_T nu;
  const emxArray_real_T* A;
  const emxArray_real_T* C;
  const emxArray_real_T* mu;
  const emxArray_real_T* PHI;
  const emxArray_real_T* B;
  const emxArray_real_T* V0inv;
  const emxArray_real_T* pg_c2r;
  const emxArray_real_T* pg_snr;
  const emxArray_real_T* pg_uu;
  const emxArray_real_T* pg_uu0;
};

// Order of the shape checks on mu in the observation mean. Both accept the
// same inputs; they differ only in the error met first when PHI*x_t and mu
// are both malformed.
enum class MuCheckOrder {
  // Form PHI*x_t, then compare both extents of mu with (rows, 1) in one check.
  AfterProduct,
  // Check that mu has one column, form PHI*x_t, then compare the row counts.
  ColumnsFirst,
};

void pgibbs_update(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order, emxArray_real_T* p_sm,
                   emxArray_real_T* p_sminv, emxArray_real_T* p_neff);

// The same update always through the general path, the one calls whose
// extents do not all fit take (pgibbs_update uses the n-by-n path of
// sampler/square_model.h otherwise); for comparing the two.
void pgibbs_update_general(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order,
                           emxArray_real_T* p_sm, emxArray_real_T* p_sminv, emxArray_real_T* p_neff);

}  // namespace ariw
