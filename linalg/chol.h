// Cholesky factor of a symmetric positive-definite matrix, as a full matrix:
// upper form U with U'U = A (strict lower triangle exactly 0), lower form L
// with LL' = A (strict upper triangle exactly 0). Only the read triangle of A
// (the diagonal and the upper, resp. lower, triangle) is looked at.
//
// Errors: "Coder:MATLAB:square" when A is not square. "Coder:MATLAB:posdef"
// exactly when
//   - an entry of the read triangle is Inf or NaN, wherever it sits (tested
//     before anything is factorised), or
//   - a pivot a(j,j) - sum_k r(k,j)^2 is not positive: 0 or negative
//     (LAPACK's positive status) or NaN (a NaN on the diagonal of the factor,
//     which the optimised factorisation runs through where the reference
//     stops).
// Any other kernel that factorises for the same callers must fail at the
// same inputs. A negative LAPACK status raises the errors of xpotrf.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

enum class Triangle { Upper, Lower };

void chol(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* R, Triangle form);

// The factorisation on dense n-by-n storage (R may be A itself). Small
// orders by our own loops (for the lower form the same loops on the
// transposed positions, so L is exactly the transpose of the upper factor
// of A'): U(i,j) = (A(i,j) - U(1,i)U(1,j) - U(2,i)U(2,j) - ...) / U(i,i),
// the terms subtracted in increasing k, and U(j,j) = sqrt(A(j,j) - U(1,j)^2
// - ...); a pivot that is not positive (NaN included) or a read entry that
// is not finite raises "Coder:MATLAB:posdef". Larger orders by LAPACK
// dpotrf.
void cholesky(const emlrtStack* sp, Triangle form, int32_T n, const real_T* A, real_T* R,
              const source_location& loc = ARIW_HERE);

// The two paths cholesky chooses between, for tests and benchmarks.
void cholesky_small(const emlrtStack* sp, Triangle form, int32_T n, const real_T* A, real_T* R,
                    const source_location& loc = ARIW_HERE);
void cholesky_lapack(const emlrtStack* sp, Triangle form, int32_T n, const real_T* A, real_T* R,
                     const source_location& loc = ARIW_HERE);

}  // namespace ariw
