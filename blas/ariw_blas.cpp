// The shared numerical library, libariw_blas.so: Debian's serial ILP64
// OpenBLAS and LAPACKE, linked in statically with all their symbols hidden,
// behind the five routines the system calls (linalg/blas_lapack.h), exported
// under names of our own (blas/ariw_blas.map). The plug-ins find it through
// their run path, beside them; the host's own 32-bit BLAS, loaded under the
// standard names, is never bound to, because no reference of ours names it
// and the library binds its own references internally (-Bsymbolic).
#include "linalg/blas_lapack.h"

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

void ariw_dgemm(const char* transa, const char* transb, const blas_int* m, const blas_int* n, const blas_int* k,
                const double* alpha, const double* a, const blas_int* lda, const double* b, const blas_int* ldb,
                const double* beta, double* c, const blas_int* ldc) {
  dgemm_(transa, transb, m, n, k, alpha, a, lda, b, ldb, beta, c, ldc);
}

void ariw_dtrsm(const char* side, const char* uplo, const char* transa, const char* diag, const blas_int* m,
                const blas_int* n, const double* alpha, const double* a, const blas_int* lda, double* b,
                const blas_int* ldb) {
  dtrsm_(side, uplo, transa, diag, m, n, alpha, a, lda, b, ldb);
}

double ariw_ddot(const blas_int* n, const double* x, const blas_int* incx, const double* y,
                 const blas_int* incy) {
  return ddot_(n, x, incx, y, incy);
}

blas_int ariw_dpotrf_work(int matrix_layout, char uplo, blas_int n, double* a, blas_int lda) {
  return LAPACKE_dpotrf_work(matrix_layout, uplo, n, a, lda);
}

blas_int ariw_dgetrf_work(int matrix_layout, blas_int m, blas_int n, double* a, blas_int lda, blas_int* ipiv) {
  return LAPACKE_dgetrf_work(matrix_layout, m, n, a, lda, ipiv);
}
}
