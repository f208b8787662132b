// y = squeeze(X) for an r-by-1-by-P array (a mean or variance along the
// second dimension): P = 1 gives r-by-1; otherwise r != 1 gives r-by-P and
// r = 1 gives P-by-1. The elements are copied in order.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void squeeze(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y);

}  // namespace ariw
