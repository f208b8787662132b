// vech(X), the half-vectorisation: with r = rows(X), the elements of X at the
// column-major linear positions i + (j-1)*r for j = 1..r, i = j..r, that is
// the lower triangle in the order (1,1), (2,1), ..., (r,1), (2,2), ..., (r,r):
// r(r+1)/2 elements. For a wider X this is the lower triangle of its leading
// r-by-r block.
//
// Errors: a row vector (one row, a column count other than 1) raises
// "Coder:FE:PotentialMatrixMatrix"; a position beyond numel(X) (X has fewer
// columns than rows) the host's bounds error for X.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void vech(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y);

}  // namespace ariw
