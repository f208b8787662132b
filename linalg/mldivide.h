// Y = A \ B for a square A by LU with partial pivoting and two triangular
// solves; eye(n) builds the identity right-hand side.
#pragma once

#include "linalg/lapack_calls.h"

namespace ariw {

// "Coder:MATLAB:dimagree" when the row counts differ, then
// "Coder:MATLAB:square" when A is not square; zeros(n, r) when either is 0;
// otherwise lusolve (kept a routine of its own, as the design names it).
void mldivide(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B, emxArray_real_T* Y,
              LuWork& work);

void lusolve(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B, emxArray_real_T* Y,
             LuWork& work);

// The n-by-n identity; n is a row count held as a double.
void eye(const emlrtStack* sp, real_T n, emxArray_real_T* I);

}  // namespace ariw
