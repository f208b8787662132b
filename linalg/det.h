// Determinant by LU with partial pivoting: the product of U's diagonal in
// index order, negated once per row interchange.
//
// Errors: "Coder:MATLAB:square"; the LAPACK status errors of xgetrf. An
// exactly zero pivot is not an error (the determinant is 0 or -0).
#pragma once

#include "linalg/lapack_calls.h"

namespace ariw {

real_T det(const emlrtStack* sp, const emxArray_real_T* A, LuWork& work);

// The same for dense n-by-n storage, n >= 1, with work reserved for order n.
real_T det(const emlrtStack* sp, int32_T n, const real_T* A, LuWork& work);

}  // namespace ariw
