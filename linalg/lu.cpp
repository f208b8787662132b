/*
 * Factorises a square matrix as P*A = L*U and solves with the factors, in place on dense
 * column-major storage. lu_factor must run first, since lu_solve reads the packed factors and row
 * exchanges it leaves: it permutes Y, then solves with the lower and the upper triangle of the
 * same array. The order n alone selects between the template loops and LAPACK or BLAS.
 */
#include "linalg/lu.h"

#include <cmath>

#include "linalg/blas_lapack.h"
#include "linalg/small_order.h"

namespace ariw {

namespace {

template <class I>
int32_T lu_loops(I n_, real_T* A, int32_T* ipiv) {
  const int32_T n = n_;
  int32_T info = 0;
  for (int32_T j = 0; j < n; ++j) {
    real_T* cj = A + n * j;
    int32_T p = j;
    real_T big = std::fabs(cj[j]);
    for (int32_T i = j + 1; i < n; ++i) {
      const real_T v = std::fabs(cj[i]);
      if (v > big) {
        big = v;
        p = i;
      }
    }
    ipiv[j] = p + 1;
    // A zero pivot skips the exchange and the division; info keeps the first such column and the
    // factorisation carries on. For [1 2; 3 4], column 0 picks p = 1, stores ipiv[0] = 2 and
    // leaves the multiplier 1/3 and the last pivot 2 - 4/3 = 2/3.
    if (cj[p] != 0.0) {
      if (p != j) {
        // Whole rows move, including multipliers already stored left of column j, so that lu_solve
        // can apply all exchanges before its lower solve.
        for (int32_T k = 0; k < n; ++k) {
          const real_T t = A[j + n * k];
          A[j + n * k] = A[p + n * k];
          A[p + n * k] = t;
        }
      }
      const real_T pivot = cj[j];
      for (int32_T i = j + 1; i < n; ++i) cj[i] /= pivot;
    } else if (info == 0) {
      info = j + 1;
    }
    for (int32_T k = j + 1; k < n; ++k) {
      real_T* ck = A + n * k;
      const real_T ajk = ck[j];
      for (int32_T i = j + 1; i < n; ++i) ck[i] -= cj[i] * ajk;
    }
  }
  return info;
}

template <class I>
void upper_loops(I n_, int32_T r, const real_T* U, real_T* Y) {
  const int32_T n = n_;
  for (int32_T j = 0; j < r; ++j) {
    real_T* y = Y + static_cast<ptrdiff_t>(n) * j;
    for (int32_T k = n - 1; k >= 0; --k) {
      // Besides saving work, the skip keeps a zero over a zero diagonal at 0, where the division
      // would give NaN.
      if (y[k] == 0.0) continue;
      y[k] /= U[k + n * k];
      const real_T yk = y[k];
      for (int32_T i = 0; i < k; ++i) y[i] -= yk * U[i + n * k];
    }
  }
}

template <class I>
void unit_lower_loops(I n_, int32_T r, const real_T* L, real_T* Y) {
  const int32_T n = n_;
  for (int32_T j = 0; j < r; ++j) {
    real_T* y = Y + static_cast<ptrdiff_t>(n) * j;
    for (int32_T k = 0; k < n; ++k) {
      const real_T yk = y[k];
      if (yk == 0.0) continue;
      for (int32_T i = k + 1; i < n; ++i) y[i] -= yk * L[i + n * k];
    }
  }
}

// n is passed as the leading dimension of both arrays, so A and Y must be stored without padding
// between columns.
void trsm(const char* uplo, const char* diag, int32_T n, int32_T r, const real_T* A, real_T* Y) {
  const double one = 1.0;
  blas_int n_ = n, r_ = r;
  ariw_dtrsm("L", uplo, "N", diag, &n_, &r_, &one, A, &n_, Y, &n_);
}

}  // namespace

int32_T lu_factor_small(int32_T n, real_T* LU, int32_T* ipiv) {
  return with_order(n, [&](auto o) { return lu_loops(o, LU, ipiv); });
}

void upper_solve_small(int32_T n, int32_T r, const real_T* U, real_T* Y) {
  with_order(n, [&](auto o) { upper_loops(o, r, U, Y); });
}

void unit_lower_solve_small(int32_T n, int32_T r, const real_T* L, real_T* Y) {
  with_order(n, [&](auto o) { unit_lower_loops(o, r, L, Y); });
}

void upper_solve_blas(int32_T n, int32_T r, const real_T* U, real_T* Y) { trsm("U", "N", n, r, U, Y); }
void unit_lower_solve_blas(int32_T n, int32_T r, const real_T* L, real_T* Y) { trsm("L", "U", n, r, L, Y); }

int32_T lu_factor(const emlrtStack* sp, int32_T n, real_T* LU, int32_T* ipiv, ptrdiff_t* ipiv64,
                  const source_location& loc) {
  if (n < 1) return 0;
  if (small_order(n)) return lu_factor_small(n, LU, ipiv);
  return xgetrf(sp, n, LU, ipiv64, ipiv, loc);
}

void upper_solve(int32_T n, int32_T r, const real_T* U, real_T* Y) {
  if (n < 1 || r < 1) return;
  if (small_order(n)) {
    upper_solve_small(n, r, U, Y);
  } else {
    upper_solve_blas(n, r, U, Y);
  }
}

void lu_solve(int32_T n, int32_T r, const real_T* LU, const int32_T* ipiv, real_T* Y) {
  if (n < 1 || r < 1) return;
  // The last row has no row below it to exchange with, so n = 3 needs only i = 0 and 1.
  for (int32_T i = 0; i + 1 < n; ++i) {
    const int32_T p = ipiv[i] - 1;
    if (p != i) {
      for (int32_T j = 0; j < r; ++j) {
        const real_T t = Y[i + static_cast<ptrdiff_t>(n) * j];
        Y[i + static_cast<ptrdiff_t>(n) * j] = Y[p + static_cast<ptrdiff_t>(n) * j];
        Y[p + static_cast<ptrdiff_t>(n) * j] = t;
      }
    }
  }
  if (small_order(n)) {
    unit_lower_solve_small(n, r, LU, Y);
  } else {
    unit_lower_solve_blas(n, r, LU, Y);
  }
  upper_solve(n, r, LU, Y);
}

}  // namespace ariw
