// LAPACKE calls with their statuses mapped to the catalogue: -1010 (work
// memory) to "MATLAB:nomem", any other negative status to
// "Coder:toolbox:LAPACKCallErrorInfo" with the routine's name.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// Cholesky factorisation of the 'U' or 'L' triangle in place; returns the
// status, 0 or positive (the order of the leading minor that failed).
int32_T xpotrf(const emlrtStack* sp, char uplo, int32_T n, real_T* A, int32_T lda,
               const source_location& loc = ARIW_HERE);

// LU factorisation with partial pivoting in place. ipiv receives the 1-based
// row interchanges narrowed to 32 bits (1-by-max(min(m,n),1), or 1-by-0 when
// A is empty); ipiv64 is the 64-bit pivot buffer LAPACK writes. Returns the
// status, 0 or positive (an exactly zero pivot).
int32_T xgetrf(const emlrtStack* sp, int32_T m, int32_T n, real_T* A, int32_T lda, emxArray_int32_T* ipiv,
               emxArray_ptrdiff_t* ipiv64, const source_location& loc = ARIW_HERE);

// Working arrays of one LU factorisation, kept by callers that factorise in
// a loop so that no pass allocates.
struct LuWork {
  RealArray lu;
  Int32Array ipiv;
  PtrdiffArray ipiv64;
  explicit LuWork(const emlrtStack* sp) : lu(sp, 2), ipiv(sp, 2), ipiv64(sp, 1) {}
};

}  // namespace ariw
