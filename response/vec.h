// vec(X): every element of X in column-major order as one column of
// numel(X) elements; for a column this is the identity.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void vec(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y);

}  // namespace ariw
