// Element-wise and reduction kernels of the weight and log-variance arithmetic.
// The in-place kernels change nothing when they raise.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// x := exp(x), in index order; b_exp on a column, c_exp on a row (two names
// for one kernel, kept as the design names them).
void b_exp(const emlrtStack* sp, emxArray_real_T* x);
void c_exp(const emlrtStack* sp, emxArray_real_T* x);

// x := log(x) / sqrt(x). All elements are scanned first; one strictly below 0
// raises "Coder:toolbox:ElFunDomainError" with "log" / "sqrt" (NaN and -0
// pass). log(0) = -Inf.
void b_log(const emlrtStack* sp, emxArray_real_T* x);
// b_sqrt is kept as the design lists it among these kernels; the Wishart
// draw takes its square roots inline.
void b_sqrt(const emlrtStack* sp, emxArray_real_T* x);

// y(i) = x(i)*x(i).
void power(const emlrtStack* sp, const emxArray_real_T* x, emxArray_real_T* y);

// s = x(1) + x(2) + ... strictly in index order; 0 for no elements. sum on a
// column, b_sum on a row.
real_T sum(const emlrtStack* sp, const emxArray_real_T* x);
real_T b_sum(const emlrtStack* sp, const emxArray_real_T* x);

}  // namespace ariw
