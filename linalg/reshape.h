// y = reshape(x, r, c): the elements of x in their column-major order with
// extents r-by-c.
//
// Errors, in this order: r or c not whole, not finite or outside the 32-bit
// range: "Coder:MATLAB:NonIntegerInput" (-2147483648, 2147483647); a negative
// extent: the host's non-negative error; an extent above max(1, numel(x)):
// "Coder:toolbox:reshape_emptyReshapeLimit"; r*c != numel(x):
// "Coder:MATLAB:getReshapeDims_notSameNumel".
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void reshape(const emlrtStack* sp, const emxArray_real_T* x, real_T r, real_T c, emxArray_real_T* y);

}  // namespace ariw
