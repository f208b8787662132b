// The BLAS and LAPACKE routines the system calls, 64-bit integer interface,
// column-major layout, under names of our own: they are defined in the
// shared numerical library (blas/ariw_blas.cpp, libariw_blas.so), which holds
// a static ILP64 OpenBLAS and LAPACKE with every symbol of theirs hidden. A
// reference to the standard names (dgemm_, ...) would bind, inside a host,
// to the host's own 32-bit-integer BLAS, which is loaded under those names.
#pragma once

#include <cstddef>

typedef ptrdiff_t blas_int;

extern "C" {
void ariw_dgemm(const char* transa, const char* transb, const blas_int* m, const blas_int* n, const blas_int* k,
                const double* alpha, const double* a, const blas_int* lda, const double* b, const blas_int* ldb,
                const double* beta, double* c, const blas_int* ldc);
void ariw_dtrsm(const char* side, const char* uplo, const char* transa, const char* diag, const blas_int* m,
                const blas_int* n, const double* alpha, const double* a, const blas_int* lda, double* b,
                const blas_int* ldb);
double ariw_ddot(const blas_int* n, const double* x, const blas_int* incx, const double* y,
                 const blas_int* incy);

blas_int ariw_dpotrf_work(int matrix_layout, char uplo, blas_int n, double* a, blas_int lda);
blas_int ariw_dgetrf_work(int matrix_layout, blas_int m, blas_int n, double* a, blas_int lda, blas_int* ipiv);
}

namespace ariw {
constexpr int kColumnMajor = 102;  // LAPACK_COL_MAJOR
constexpr blas_int kLapackWorkMemoryError = -1010;
}  // namespace ariw
