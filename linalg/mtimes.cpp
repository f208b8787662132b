// P = A*B: the rank-one case (inner extent 1) is a plain loop, every other
// product goes to BLAS dgemm.
#include "linalg/mtimes.h"

#include "linalg/blas_lapack.h"
#include "linalg/dims.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void check_inner_dims(const emlrtStack* sp, int32_T aRows, int32_T aCols, int32_T bRows, int32_T bCols,
                      const source_location& loc) {
  if (aCols == bRows) return;
  if ((aRows == 1 && aCols == 1) || (bRows == 1 && bCols == 1)) error_no_scalar_expansion(sp, loc);
  error_innerdim(sp, loc);
}

void xgemm(int32_T m, int32_T n, int32_T k, const real_T* A, int32_T lda, const real_T* B, int32_T ldb,
           real_T* P, int32_T ldp) {
  if (m < 1 || n < 1 || k < 1) return;
  const char t = 'N';
  const double one = 1.0, zero = 0.0;
  blas_int m_ = m, n_ = n, k_ = k, lda_ = lda, ldb_ = ldb, ldp_ = ldp;
  dgemm_(&t, &t, &m_, &n_, &k_, &one, A, &lda_, B, &ldb_, &zero, P, &ldp_);
}

void b_xgemm(int32_T m, int32_T k, const real_T* A, int32_T lda, const real_T* x, int32_T ldx, real_T* y,
             int32_T ldy) {
  xgemm(m, 1, k, A, lda, x, ldx, y, ldy);
}

void mtimes(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B, emxArray_real_T* P,
            const source_location& loc) {
  const int32_T m = rows(A), k = cols(A), n = cols(B);
  check_inner_dims(sp, m, k, rows(B), n, loc);
  if (P->numDimensions == 1) {
    resize(sp, P, {m}, loc);
  } else {
    resize(sp, P, {m, n}, loc);
  }
  if (k == 1) {
    check_loop_bound(sp, m, loc);
    for (int32_T i = 0; i < m; ++i) {
      for (int32_T j = 0; j < n; ++j) {
        real_T s = 0.0;
        s += A->data[i] * B->data[j];
        P->data[i + m * j] = s;
      }
    }
    return;
  }
  zero_fill(P);
  xgemm(m, n, k, A->data, m, B->data, k, P->data, m);
}

void transpose(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* At) {
  const int32_T m = rows(A), n = cols(A);
  resize(sp, At, {n, m});
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < m; ++i) At->data[j + n * i] = A->data[i + m * j];
}

}  // namespace ariw
