// Replication of a matrix into a larger array, in three forms:
//   repmat(r, x)    repmat(r, x, 1): r a 1-by-c row -> x-by-c, every row r
//   b_repmat(v, x)  repmat(v, 1, x): v a column of r -> r-by-x, every column v
// (a matrix argument is stacked x times down, or x times across, likewise)
//   c_repmat(M, s)  M r-by-c, s = [s1 s2 s3] -> (r*s1)-by-(c*s2)-by-s3 with
//                   result(i + (a-1)*r, j + (b-1)*c, k) = M(i,j)
// All three fill through one body; the letter-prefixed names are kept as the
// design names them.
//
// Errors. repmat, b_repmat: a count that is not whole, finite and within the
// 32-bit range raises "Coder:MATLAB:NonIntegerInput" (-2147483648,
// 2147483647); a negative count the host's non-negative error.
// c_repmat, in this order: a bad count raises
// "Coder:toolbox:eml_assert_valid_size_arg_invalidSizeVector"
// (-2147483648, 2147483647); a product of the positive counts above
// 2147483647 "Coder:MATLAB:pmaxsize"; a negative count the host's
// non-negative error; r*s1 or c*s2 beyond 32 bits the host's error callback
// with "MATLAB:pmaxsize".
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void repmat(const emlrtStack* sp, const emxArray_real_T* r, real_T x, emxArray_real_T* out);
void b_repmat(const emlrtStack* sp, const emxArray_real_T* v, real_T x, emxArray_real_T* out);
void c_repmat(const emlrtStack* sp, const emxArray_real_T* M, const real_T s[3], emxArray_real_T* out);

}  // namespace ariw
