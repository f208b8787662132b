/*
 * Offers the largest log weight as a shift when s is 0, infinite or NaN.
 */
#include "sampler/sweep.h"

namespace ariw {

bool needs_shift(real_T s, const emxArray_real_T* logw, real_T* shift) {
  if (s != 0.0 && !muDoubleScalarIsInf(s) && !muDoubleScalarIsNaN(s)) return false;
  const int32_T N = numel(logw);
  if (N == 0) return false;
  real_T mx = logw->data[0];
  for (int32_T i = 0; i < N; ++i) {
    const real_T l = logw->data[i];
    if (muDoubleScalarIsNaN(l)) return false;
    if (l > mx) mx = l;
  }
  // Infinite when some entry is +Inf or all are -Inf; no usable shift then.
  if (muDoubleScalarIsInf(mx)) return false;
  *shift = mx;
  return true;
}

}  // namespace ariw
