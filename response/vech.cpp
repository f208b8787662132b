#include "response/vech.h"

#include "linalg/dims.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void vech(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y) {
  const int32_T r = rows(X), c = cols(X);
  // The r-by-r triangular mask is a single element for r = 1, so a row is
  // refused by shape rather than read by its first element.
  if (r == 1 && c != 1) error_matrix_matrix(sp);
  const int32_T nx = numel(X);
  const int32_T m = static_cast<int32_T>((static_cast<int64_T>(r) * (r + 1)) / 2);
  resize(sp, y, {m});
  check_loop_bound(sp, r);
  int32_T q = 0;
  for (int32_T j = 1; j <= r; ++j) {
    for (int32_T i = j; i <= r; ++i) {
      const int64_T pos = i + static_cast<int64_T>(j - 1) * r;
      const int32_T p = pos > 2147483647 ? 2147483647 : static_cast<int32_T>(pos);
      emlrtDynamicBoundsCheckR2012b(p, 1, nx, "X", sp);
      y->data[q++] = X->data[p - 1];
    }
  }
}

}  // namespace ariw
