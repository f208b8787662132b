/*
 * Takes the determinant from an LU factorisation made in the caller's work buffers, so A is only
 * read.
 */
#include "linalg/det.h"

#include <cstring>

#include "linalg/dims.h"
#include "linalg/lu.h"
#include "runtime/error_catalogue.h"

namespace ariw {

real_T det(const emlrtStack* sp, int32_T n, const real_T* A, LuWork& w) {
  real_T* lu = w.lu->data;
  std::memcpy(lu, A, sizeof(real_T) * static_cast<size_t>(n) * static_cast<size_t>(n));
  lu_factor(sp, n, lu, w.ipiv->data, w.ipiv64->data);
  real_T d = lu[0];
  for (int32_T i = 1; i < n; ++i) d *= lu[i + n * i];
  bool negate = false;
  // Pivot rows count from 1, so an entry above i + 1 is a real interchange; pivots 3, 3, 3 give
  // two, which cancel.
  for (int32_T i = 0; i + 1 < n; ++i)
    if (w.ipiv->data[i] > i + 1) negate = !negate;
  return negate ? -d : d;
}

real_T det(const emlrtStack* sp, const emxArray_real_T* A, LuWork& w) {
  const int32_T n = rows(A);
  if (n != cols(A)) error_square(sp);
  // The dense overload reads lu[0], so order 0 must end here.
  if (n == 0) return 1.0;
  w.reserve(sp, n);
  return det(sp, n, A->data, w);
}

}  // namespace ariw
