#include "linalg/det.h"

#include <cstring>

#include "linalg/dims.h"
#include "runtime/error_catalogue.h"

namespace ariw {

real_T det(const emlrtStack* sp, const emxArray_real_T* A, LuWork& w) {
  const int32_T n = rows(A);
  if (n != cols(A)) error_square(sp);
  if (n == 0) return 1.0;
  resize(sp, w.lu.get(), {n, n});
  std::memcpy(w.lu->data, A->data, sizeof(real_T) * static_cast<size_t>(n) * static_cast<size_t>(n));
  xgetrf(sp, n, n, w.lu->data, n, w.ipiv, w.ipiv64);
  real_T d = w.lu->data[0];
  for (int32_T i = 1; i < n; ++i) d *= w.lu->data[i + n * i];
  bool negate = false;
  for (int32_T i = 0; i + 1 < n; ++i)
    if (w.ipiv->data[i] > i + 1) negate = !negate;
  return negate ? -d : d;
}

}  // namespace ariw
