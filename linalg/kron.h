// Kronecker product K = kron(X, Y) for X rX-by-cX and Y rY-by-cY:
//   K((k-1)*rY + l, (i-1)*cY + j) = X(k,i) * Y(l,j),
// a (rX*rY)-by-(cX*cY) matrix filled in its own column-major order.
//
// Errors: an extent product that does not fit in 32 bits raises the host's
// non-negative error when it wraps negative, the host's size-overflow error
// otherwise.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void kron(const emlrtStack* sp, const emxArray_real_T* X, const emxArray_real_T* Y, emxArray_real_T* K);

}  // namespace ariw
