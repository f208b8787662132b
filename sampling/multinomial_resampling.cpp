#include "sampling/multinomial_resampling.h"

#include "runtime/checks.h"

namespace ariw {

namespace {

// cw(j) = cw(j-1) + w(j), one addition at a time in increasing j. Returns
// whether cw is non-decreasing and free of NaN, where a binary search finds
// the same index as the scan.
bool cumulate(const emlrtStack* sp, const emxArray_real_T* w, emxArray_real_T* cw,
              const source_location& loc = ARIW_HERE) {
  const int32_T N = numel(w);
  resize(sp, cw, {1, N}, loc);
  if (N == 0) return false;
  check_loop_bound(sp, N, loc);
  real_T* c = cw->data;
  c[0] = w->data[0];
  bool ordered = !muDoubleScalarIsNaN(c[0]);
  for (int32_T j = 1; j < N; ++j) {
    c[j] = c[j - 1] + w->data[j];
    ordered = ordered && c[j] >= c[j - 1];  // false when either is NaN
  }
  return ordered;
}

// 1 + the number of leading cumulative weights not greater than u. A
// comparison with NaN is false, so the scan goes on past it. Where cw is
// non-decreasing and NaN-free, "cw(j) > u" is false up to some j and true
// from there on (false throughout for a NaN u), and the binary search for
// that first true j gives exactly the scan's index.
real_T draw(const emlrtStack* sp, const emxArray_real_T* cw, bool ordered, real_T u) {
  const int32_T N = numel(cw);
  if (N == 0) return 1.0;
  const real_T* c = cw->data;
  if (ordered) {
    int32_T lo = 0, hi = N;
    while (lo < hi) {
      const int32_T mid = lo + (hi - lo) / 2;
      if (c[mid] > u) {
        hi = mid;
      } else {
        lo = mid + 1;
        emlrtPollInterrupt(sp);
      }
    }
    return static_cast<real_T>(lo + 1);
  }
  for (int32_T j = 0; j < N; ++j) {
    if (c[j] > u) return static_cast<real_T>(j + 1);
    emlrtPollInterrupt(sp);
  }
  return static_cast<real_T>(N + 1);
}

}  // namespace

void multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, const emxArray_real_T* uu,
                            emxArray_real_T* indx, ResampleWork& work) {
  const bool ordered = cumulate(sp, w, work.cw);
  const int32_T M = numel(uu);
  resize(sp, indx, {M});
  zero_fill(indx);
  check_loop_bound(sp, M);
  for (int32_T k = 0; k < M; ++k) {
    indx->data[k] = draw(sp, work.cw, ordered, uu->data[k]);
    emlrtPollInterrupt(sp);
  }
}

real_T b_multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, real_T u, ResampleWork& work) {
  const bool ordered = cumulate(sp, w, work.cw);
  return draw(sp, work.cw, ordered, u);
}

// The linear scan alone, for comparing the two searches.
real_T scan_multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, real_T u, ResampleWork& work) {
  cumulate(sp, w, work.cw);
  return draw(sp, work.cw, false, u);
}

}  // namespace ariw
