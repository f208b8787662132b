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

// The same on square n-by-n storage (n >= 1) with caller-owned pivot
// buffers of n entries each.
int32_T xgetrf(const emlrtStack* sp, int32_T n, real_T* A, ptrdiff_t* ipiv64, int32_T* ipiv,
               const source_location& loc = ARIW_HERE);

// Working arrays of one LU factorisation, kept by callers that factorise in
// a loop so that no pass allocates. reserve(n) sizes them for order n, after
// which the routines on raw storage use them as they are.
struct LuWork {
  RealArray lu;
  Int32Array ipiv;
  PtrdiffArray ipiv64;
  explicit LuWork(const emlrtStack* sp) : lu(sp, 2), ipiv(sp, 2), ipiv64(sp, 1) {}
  void reserve(const emlrtStack* sp, int32_T n) {
    resize(sp, lu.get(), {n, n});
    resize(sp, ipiv.get(), {1, n});
    resize(sp, ipiv64.get(), {n});
  }
};

}  // namespace ariw
