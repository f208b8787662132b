// Integer ranges as 1-by-n rows:
//   colon(a, b)     a:b    (a whole; the system passes a = 1)
//   colon(a, d, b)  a:d:b  (a whole, d = 1 or -1)
// A NaN end gives the single value NaN; an end on the wrong side of a gives
// an empty 1-by-0 row; otherwise the c = floor((b - a)/d) + 1 values a,
// a + d, ..., so a non-whole end stops at the last value not beyond it.
//
// Errors: more than 2147483647 values, or an infinite end:
// "Coder:MATLAB:pmaxsize".
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void colon(const emlrtStack* sp, real_T a, real_T b, emxArray_real_T* y);
void colon(const emlrtStack* sp, real_T a, real_T d, real_T b, emxArray_real_T* y);

}  // namespace ariw
