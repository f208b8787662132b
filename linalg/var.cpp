/*
 * Makes two passes over each row of each page, first for the mean, then for the squared deviations
 * from it, stepping r elements from one column to the next.
 */
#include "linalg/var.h"

#include "runtime/checks.h"

namespace ariw {

void var(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y) {
  const int32_T r = X->numDimensions > 0 ? X->size[0] : 1;
  const int32_T N = X->numDimensions > 1 ? X->size[1] : 1;
  const int32_T P = X->numDimensions > 2 ? X->size[2] : 1;
  resize(sp, y, {r, 1, P});
  // Leaving here also keeps dN from being 0 below: with N = 0 the results are zeros, not 0/0 =
  // NaN.
  if (static_cast<int64_T>(r) * N * P == 0) {
    zero_fill(y);
    return;
  }
  const real_T dN = static_cast<real_T>(N);
  const real_T d = N > 1 ? static_cast<real_T>(N - 1) : dN;
  check_loop_bound(sp, P);
  check_loop_bound(sp, r);
  check_loop_bound(sp, N);
  for (int32_T o = 0; o < P; ++o) {
    // With r = 2 and N = 3, page 1 starts at element 6.
    const real_T* page = X->data + static_cast<ptrdiff_t>(r) * N * o;
    for (int32_T i = 0; i < r; ++i) {
      real_T m = page[i];
      for (int32_T j = 1; j < N; ++j) m += page[i + static_cast<ptrdiff_t>(r) * j];
      m /= dN;
      real_T s = 0.0;
      for (int32_T j = 0; j < N; ++j) {
        const real_T e = page[i + static_cast<ptrdiff_t>(r) * j] - m;
        s += e * e;
      }
      y->data[i + static_cast<ptrdiff_t>(r) * o] = s / d;
    }
  }
}

}  // namespace ariw
