// Cholesky factor of a symmetric positive-definite matrix, as a full matrix:
// upper form U with U'U = A (strict lower triangle exactly 0), lower form L
// with LL' = A (strict upper triangle exactly 0). Only the read triangle of A
// is looked at.
//
// Errors: "Coder:MATLAB:square" (A not square), "Coder:MATLAB:posdef" (not
// positive definite), the LAPACK status errors of xpotrf.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

enum class Triangle { Upper, Lower };

void chol(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* R, Triangle form);

}  // namespace ariw
