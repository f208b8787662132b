// Dot product of two contiguous vectors through BLAS ddot.
#pragma once

#include "runtime/rtwtypes.h"

namespace ariw {

// x'*y over n elements (n >= 1), summed in BLAS's order.
real_T xdot(int32_T n, const real_T* x, const real_T* y);

}  // namespace ariw
