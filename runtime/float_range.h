// Floating-point range a:d:b as a one-by-n row, with the end tolerance
// 2^-51*max(|a|,|b|) and the symmetric fill (the first half counted from a,
// the second half from the last element). Kept as the design fixes it, not
// a plain loop: the tolerance and the fill decide the last element's bits.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void float_colon(const emlrtStack* sp, real_T a, real_T d, real_T b, emxArray_real_T* y);

}  // namespace ariw
