// Means along one dimension:
//   mean(X)    mean(X, 3) of an r-by-c-by-P array  -> r-by-c
//   b_mean(X)  mean(X, 2) of an r-by-c matrix      -> r-by-1
//   c_mean(X)  mean(X, 2) of an r-by-c-by-P array  -> r-by-1-by-P
// Each output position sums its elements along the reduced dimension in
// increasing index order (s = first, then s = s + next); every sum is then
// divided by the reduced extent in a separate pass. A reduced extent of 0
// gives sums of 0 and so NaN (0/0) everywhere. The three forms share one
// body.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void mean(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y);
void b_mean(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y);
void c_mean(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y);

}  // namespace ariw
