#include "sampling/multinomial_resampling.h"

#include "runtime/checks.h"

namespace ariw {

namespace {

void cumulate(const emlrtStack* sp, const emxArray_real_T* w, emxArray_real_T* cw,
              const source_location& loc = ARIW_HERE) {
  const int32_T N = numel(w);
  resize(sp, cw, {1, N}, loc);
  if (N == 0) return;
  check_loop_bound(sp, N, loc);
  cw->data[0] = w->data[0];
  for (int32_T j = 1; j < N; ++j) cw->data[j] = cw->data[j - 1] + w->data[j];
}

// 1 + the number of leading cumulative weights not greater than u. A
// comparison with NaN is false, so the scan goes on past it.
real_T draw(const emlrtStack* sp, const emxArray_real_T* cw, real_T u) {
  const int32_T N = numel(cw);
  if (N == 0) return 1.0;
  for (int32_T j = 0; j < N; ++j) {
    if (cw->data[j] > u) return static_cast<real_T>(j + 1);
    emlrtPollInterrupt(sp);
  }
  return static_cast<real_T>(N + 1);
}

}  // namespace

void multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, const emxArray_real_T* uu,
                            emxArray_real_T* indx, ResampleWork& work) {
  cumulate(sp, w, work.cw);
  const int32_T M = numel(uu);
  resize(sp, indx, {M});
  zero_fill(indx);
  check_loop_bound(sp, M);
  for (int32_T k = 0; k < M; ++k) {
    indx->data[k] = draw(sp, work.cw, uu->data[k]);
    emlrtPollInterrupt(sp);
  }
}

real_T b_multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, real_T u, ResampleWork& work) {
  cumulate(sp, w, work.cw);
  return draw(sp, work.cw, u);
}

}  // namespace ariw
