#include "linalg/chol.h"

#include <cmath>
#include <cstring>

#include "linalg/dims.h"
#include "linalg/lapack_calls.h"
#include "linalg/small_order.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

namespace {

// Element (i,j) of the upper factor sits at (i,j) in the upper form and at
// (j,i) in the lower form; A is read at the same positions. Right-looking:
// after pivot k, every later entry of the read triangle takes its term
// U(k,i)*U(k,j) at once, so each entry still subtracts its terms in
// increasing k (the same arithmetic as the column-by-column dot products)
// while the entries are updated independently of one another.
template <bool Lower>
inline int32_T position(int32_T n, int32_T i, int32_T j) {
  return Lower ? j + n * i : i + n * j;
}

template <bool Lower, class I>
bool chol_loops(I n_, const real_T* A, real_T* R) {
  const int32_T n = n_;
  auto at = [&](int32_T i, int32_T j) { return position<Lower>(n, i, j); };
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i <= j; ++i) {
      const real_T v = A[at(i, j)];
      if (!std::isfinite(v)) return false;
      R[at(i, j)] = v;
    }
  for (int32_T k = 0; k < n; ++k) {
    const real_T d = R[at(k, k)];
    if (!(d > 0.0)) return false;
    const real_T ukk = std::sqrt(d);
    R[at(k, k)] = ukk;
    for (int32_T j = k + 1; j < n; ++j) R[at(k, j)] /= ukk;
    for (int32_T j = k + 1; j < n; ++j) {
      const real_T ukj = R[at(k, j)];
      for (int32_T i = k + 1; i <= j; ++i) R[at(i, j)] -= R[at(k, i)] * ukj;
    }
  }
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = j + 1; i < n; ++i) R[at(i, j)] = 0.0;  // the other triangle
  return true;
}

}  // namespace

void cholesky_small(const emlrtStack* sp, Triangle form, int32_T n, const real_T* A, real_T* R,
                    const source_location& loc) {
  const bool ok = with_order(n, [&](auto o) {
    return form == Triangle::Upper ? chol_loops<false>(o, A, R) : chol_loops<true>(o, A, R);
  });
  if (!ok) error_posdef(sp, loc);
}

void cholesky(const emlrtStack* sp, Triangle form, int32_T n, const real_T* A, real_T* R,
              const source_location& loc) {
  if (n == 0) return;
  if (small_order(n)) {
    cholesky_small(sp, form, n, A, R, loc);
  } else {
    cholesky_lapack(sp, form, n, A, R, loc);
  }
}

void cholesky_lapack(const emlrtStack* sp, Triangle form, int32_T n, const real_T* A, real_T* R,
                     const source_location& loc) {
  if (n == 0) return;
  const bool upper = form == Triangle::Upper;
  // A factor computed from an infinite entry is no factor of the matrix: the
  // optimised factorisation scales by 1/Inf = 0 and returns zeros where the
  // entry's row and column should be. Refuse it, and NaN, wherever it sits.
  check_loop_bound(sp, n, loc);
  for (int32_T c = 0; c < n; ++c) {
    const real_T* col = A + static_cast<ptrdiff_t>(n) * c;
    for (int32_T r = upper ? 0 : c; r < (upper ? c + 1 : n); ++r)
      if (muDoubleScalarIsInf(col[r]) || muDoubleScalarIsNaN(col[r])) error_posdef(sp, loc);
  }
  if (R != A) std::memcpy(R, A, sizeof(real_T) * static_cast<size_t>(n) * static_cast<size_t>(n));
  if (xpotrf(sp, upper ? 'U' : 'L', n, R, n, loc) != 0) error_posdef(sp, loc);
  // OpenBLAS's factorisation runs through a NaN pivot (an overflow on the
  // way) where the reference LAPACK stops: a NaN diagonal is the reference's
  // positive status.
  for (int32_T i = 0; i < n; ++i)
    if (muDoubleScalarIsNaN(R[i + n * i])) error_posdef(sp, loc);
  // The other triangle still holds the input's values.
  check_loop_bound(sp, n, loc);
  for (int32_T c = 0; c < n; ++c) {
    if (upper) {
      for (int32_T r = c + 1; r < n; ++r) R[r + n * c] = 0.0;
    } else {
      for (int32_T r = 0; r < c; ++r) R[r + n * c] = 0.0;
    }
  }
}

void chol(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* R, Triangle form) {
  const int32_T n = rows(A);
  if (n != cols(A)) error_square(sp);
  resize(sp, R, {n, n});
  cholesky(sp, form, n, A->data, R->data);
}

}  // namespace ariw
