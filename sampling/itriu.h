// Column-major, 1-based linear indices of the strictly upper entries of an
// n-by-n matrix, column by column: (1,2), (1,3), (2,3), (1,4), ...; the
// position of row r in column c is (c-1)*n + r. The Bartlett factors of the
// generator and of the Wishart draw place their normal variates in this order.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// d (a column of n(n-1)/2 doubles) for a non-negative whole n.
void itriu(const emlrtStack* sp, real_T n, emxArray_real_T* d);

}  // namespace ariw
