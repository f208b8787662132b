// The diagonal of a matrix, and the diagonal matrix of a vector.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// d = diag(A) as a column: a 1-by-1 A gives its element; a vector (exactly one
// extent equal to 1, 1-by-0 and 0-by-1 included) raises
// "Coder:toolbox:diag_varsizedMatrixVector"; otherwise min(rows, cols)
// elements (none when A has no columns).
void diag(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* d);

// D = diag(v): n-by-n zeros with D(i,i) = v(i), n = numel(v).
void b_diag(const emlrtStack* sp, const emxArray_real_T* v, emxArray_real_T* D);

}  // namespace ariw
