#include "linalg/mean.h"

#include "runtime/checks.h"

namespace ariw {

namespace {

int32_T extent(const emxArray_real_T* X, int32_T k) { return k < X->numDimensions ? X->size[k] : 1; }

// X viewed as inner-by-red-by-outer; y(i, o) = sum over j of X(i, j, o),
// divided by red. The j loop is outside the i loop so that X is read in
// storage order; every position still adds its terms in increasing j.
void mean_over(const emlrtStack* sp, const real_T* X, int32_T inner, int32_T red, int32_T outer, real_T* y,
               const source_location& loc = ARIW_HERE) {
  const int32_T ny = inner * outer;
  check_loop_bound(sp, outer, loc);
  check_loop_bound(sp, red, loc);
  check_loop_bound(sp, inner, loc);
  if (red == 0) {
    for (int32_T q = 0; q < ny; ++q) y[q] = 0.0;
  } else {
    for (int32_T o = 0; o < outer; ++o) {
      const real_T* page = X + static_cast<ptrdiff_t>(inner) * red * o;
      real_T* s = y + static_cast<ptrdiff_t>(inner) * o;
      for (int32_T i = 0; i < inner; ++i) s[i] = page[i];
      for (int32_T j = 1; j < red; ++j)
        for (int32_T i = 0; i < inner; ++i) s[i] += page[i + static_cast<ptrdiff_t>(inner) * j];
    }
  }
  const real_T d = static_cast<real_T>(red);
  for (int32_T q = 0; q < ny; ++q) y[q] /= d;
}

}  // namespace

void mean(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y) {
  const int32_T r = extent(X, 0), c = extent(X, 1), P = extent(X, 2);
  resize(sp, y, {r, c});
  mean_over(sp, X->data, r * c, P, 1, y->data);
}

void b_mean(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y) {
  const int32_T r = extent(X, 0), c = extent(X, 1);
  resize(sp, y, {r, 1});
  mean_over(sp, X->data, r, c, 1, y->data);
}

void c_mean(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y) {
  const int32_T r = extent(X, 0), c = extent(X, 1), P = extent(X, 2);
  resize(sp, y, {r, 1, P});
  mean_over(sp, X->data, r, c, P, y->data);
}

}  // namespace ariw
