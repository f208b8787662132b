// LU factorisation with partial pivoting and the triangular solves that
// follow it, on dense column-major n-by-n storage. Small orders by our own
// loops, larger ones by LAPACK dgetrf and BLAS dtrsm.
#pragma once

#include "linalg/lapack_calls.h"

namespace ariw {

// In place: the unit lower factor below the diagonal, the upper factor on
// and above it; ipiv(j) = the 1-based row exchanged with row j. Our loops,
// column by column: the pivot is the first entry of largest magnitude on or
// below the diagonal; when it is not zero the rows are exchanged and the
// entries below it divided by it; the trailing block is then updated,
// A(i,k) -= A(i,j)*A(j,k). Returns 0, or the 1-based column of the first
// exactly zero pivot. work.ipiv64 serves the LAPACK path (n entries).
int32_T lu_factor(const emlrtStack* sp, int32_T n, real_T* LU, int32_T* ipiv, ptrdiff_t* ipiv64,
                  const source_location& loc = ARIW_HERE);

// Y (n-by-r) := U \ Y for the upper triangle of U, column by column from the
// last row up: Y(k,j) /= U(k,k), then Y(i,j) -= Y(k,j)*U(i,k) for i < k
// (a zero Y(k,j) is skipped, as BLAS does).
void upper_solve(int32_T n, int32_T r, const real_T* U, real_T* Y);

// Y (n-by-r) := LU \ Y after lu_factor: the row exchanges in increasing
// order, then the unit lower solve (first row down, Y(i,j) -= Y(k,j)*L(i,k)
// for i > k, a zero Y(k,j) skipped), then upper_solve.
void lu_solve(int32_T n, int32_T r, const real_T* LU, const int32_T* ipiv, real_T* Y);

// The two paths of each, for tests and benchmarks.
int32_T lu_factor_small(int32_T n, real_T* LU, int32_T* ipiv);
void upper_solve_small(int32_T n, int32_T r, const real_T* U, real_T* Y);
void unit_lower_solve_small(int32_T n, int32_T r, const real_T* L, real_T* Y);
void upper_solve_blas(int32_T n, int32_T r, const real_T* U, real_T* Y);
void unit_lower_solve_blas(int32_T n, int32_T r, const real_T* L, real_T* Y);

}  // namespace ariw
