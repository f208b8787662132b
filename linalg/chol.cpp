#include "linalg/chol.h"

#include <cstring>

#include "linalg/dims.h"
#include "linalg/lapack_calls.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void chol(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* R, Triangle form) {
  const int32_T n = rows(A);
  if (n != cols(A)) error_square(sp);
  resize(sp, R, {n, n});
  if (n == 0) return;
  const bool upper = form == Triangle::Upper;
  // A factor computed from an infinite entry is no factor of the matrix: the
  // optimised factorisation scales by 1/Inf = 0 and returns zeros where the
  // entry's row and column should be. Refuse it, and NaN, wherever it sits.
  check_loop_bound(sp, n);
  for (int32_T c = 0; c < n; ++c) {
    const real_T* col = A->data + static_cast<ptrdiff_t>(n) * c;
    for (int32_T r = upper ? 0 : c; r < (upper ? c + 1 : n); ++r)
      if (muDoubleScalarIsInf(col[r]) || muDoubleScalarIsNaN(col[r])) error_posdef(sp);
  }
  std::memcpy(R->data, A->data, sizeof(real_T) * static_cast<size_t>(n) * static_cast<size_t>(n));
  if (xpotrf(sp, upper ? 'U' : 'L', n, R->data, n) != 0) error_posdef(sp);
  // OpenBLAS's factorisation runs through a NaN pivot (an overflow on the
  // way) where the reference LAPACK stops: a NaN diagonal is the reference's
  // positive status.
  for (int32_T i = 0; i < n; ++i)
    if (muDoubleScalarIsNaN(R->data[i + n * i])) error_posdef(sp);
  // The other triangle still holds the input's values.
  check_loop_bound(sp, n);
  for (int32_T c = 0; c < n; ++c) {
    if (upper) {
      for (int32_T r = c + 1; r < n; ++r) R->data[r + n * c] = 0.0;
    } else {
      for (int32_T r = 0; r < c; ++r) R->data[r + n * c] = 0.0;
    }
  }
}

}  // namespace ariw
