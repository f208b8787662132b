/*
 * Factorises matrices in place through LAPACK on column-major storage, raising negative statuses
 * as errors and returning the others to the caller. Each wrapper makes its LAPACK call and passes
 * the status through one shared check; the LU forms then narrow the 64-bit pivots into the
 * caller's 32-bit array.
 */
#include "linalg/lapack_calls.h"

#include "linalg/blas_lapack.h"
#include "runtime/error_catalogue.h"

namespace ariw {

namespace {
void check_status(const emlrtStack* sp, blas_int info, const char* routine, const source_location& loc) {
  // The memory status is negative too, so it has to be tested before the general test below.
  if (info == kLapackWorkMemoryError) error_nomem(sp, loc);
  if (info < 0) error_lapack_call(sp, routine, static_cast<int32_T>(info), loc);
}
}  // namespace

int32_T xpotrf(const emlrtStack* sp, char uplo, int32_T n, real_T* A, int32_T lda, const source_location& loc) {
  blas_int info = ariw_dpotrf_work(kColumnMajor, uplo, n, A, lda);
  check_status(sp, info, "LAPACKE_dpotrf_work", loc);
  return static_cast<int32_T>(info);
}

int32_T xgetrf(const emlrtStack* sp, int32_T m, int32_T n, real_T* A, int32_T lda, emxArray_int32_T* ipiv,
               emxArray_ptrdiff_t* ipiv64, const source_location& loc) {
  if (m < 1 || n < 1) {
    resize(sp, ipiv, {1, 0}, loc);
    return 0;
  }
  // LU makes one interchange per pivot column, so a 3-by-5 matrix gives k = 3 pivots.
  int32_T k = m < n ? m : n;
  resize(sp, ipiv64, {k}, loc);
  blas_int info = ariw_dgetrf_work(kColumnMajor, m, n, A, lda, ipiv64->data);
  check_status(sp, info, "LAPACKE_dgetrf_work", loc);
  resize(sp, ipiv, {1, k}, loc);
  for (int32_T i = 0; i < k; ++i) ipiv->data[i] = static_cast<int32_T>(ipiv64->data[i]);
  return static_cast<int32_T>(info);
}

int32_T xgetrf(const emlrtStack* sp, int32_T n, real_T* A, ptrdiff_t* ipiv64, int32_T* ipiv,
               const source_location& loc) {
  blas_int info = ariw_dgetrf_work(kColumnMajor, n, n, A, n, ipiv64);
  check_status(sp, info, "LAPACKE_dgetrf_work", loc);
  for (int32_T i = 0; i < n; ++i) ipiv[i] = static_cast<int32_T>(ipiv64[i]);
  return static_cast<int32_T>(info);
}

}  // namespace ariw
