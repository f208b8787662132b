// The BLAS and LAPACKE routines the system calls, 64-bit integer interface,
// column-major layout. Declared here so that no vendor header is needed; the
// plug-ins link a static ILP64 OpenBLAS and LAPACKE with hidden symbols.
#pragma once

#include <cstddef>

typedef ptrdiff_t blas_int;

extern "C" {
void dgemm_(const char* transa, const char* transb, const blas_int* m, const blas_int* n, const blas_int* k,
            const double* alpha, const double* a, const blas_int* lda, const double* b, const blas_int* ldb,
            const double* beta, double* c, const blas_int* ldc);
void dtrsm_(const char* side, const char* uplo, const char* transa, const char* diag, const blas_int* m,
            const blas_int* n, const double* alpha, const double* a, const blas_int* lda, double* b,
            const blas_int* ldb);
double ddot_(const blas_int* n, const double* x, const blas_int* incx, const double* y, const blas_int* incy);

blas_int LAPACKE_dpotrf_work(int matrix_layout, char uplo, blas_int n, double* a, blas_int lda);
blas_int LAPACKE_dgetrf_work(int matrix_layout, blas_int m, blas_int n, double* a, blas_int lda,
                             blas_int* ipiv);
}

namespace ariw {
constexpr int kColumnMajor = 102;  // LAPACK_COL_MAJOR
constexpr blas_int kLapackWorkMemoryError = -1010;
}  // namespace ariw
