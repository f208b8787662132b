// y = var(X, 0, 2) of an r-by-c-by-P array: r-by-1-by-P. With N = c, for each
// row of each page: m = (X(i,1) + ... + X(i,N)) / N and
// s = (X(i,1) - m)^2 + ... + (X(i,N) - m)^2, both summed in order, and
// y = s / (N - 1), or s / N when N = 1 (so a single finite value gives 0).
// When r, c or P is 0 every result element is 0.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void var(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y);

}  // namespace ariw
