/*
 * Rescales log weights in two passes, one to vet them and find the largest, one to exponentiate.
 */
#include "sampler/normalise_shifted.h"

#include "linalg/elementwise.h"

namespace ariw {

bool normalise_shifted(const emlrtStack* sp, const emxArray_real_T* h, emxArray_real_T* w) {
  const int32_T N = numel(h);
  if (N == 0) return false;
  real_T mx = h->data[0];
  for (int32_T i = 0; i < N; ++i) {
    const real_T l = h->data[i];
    if (muDoubleScalarIsNaN(l)) return false;
    if (l > mx) mx = l;
  }
  if (muDoubleScalarIsInf(mx)) return false;
  resize_like(sp, w, h);
  // The largest term becomes exp(0) = 1, so s is at least 1: {-1000, -1000} gives 0.5 each.
  for (int32_T i = 0; i < N; ++i) w->data[i] = muDoubleScalarExp(h->data[i] - mx);
  const real_T s = sum(sp, w);
  for (int32_T i = 0; i < N; ++i) w->data[i] /= s;
  return true;
}

}  // namespace ariw
