// Multinomial resampling by inverse CDF with supplied uniforms. For each
// uniform u the index is the first j with cw(j) > u, cw the cumulative
// weights summed one addition at a time in increasing j; N + 1 when none
// exceeds u (u at or above the total weight, or NaN met in the
// comparisons), 1 when there are no weights. The weights are used as they
// arrive: not normalised, not tested for sign or NaN. Uniforms are resolved
// one by one in their given order; nothing is sorted.
//
// Where the cumulative weights are non-decreasing and free of NaN (as
// normalised weights give), the index is found by binary search, which
// gives exactly the scan's index in O(log N); otherwise by the scan. The
// vector form first narrows each search by a table of N buckets over the
// total weight, with the same index again, so that M uniforms cost about
// M + N steps rather than M log N.
//
// No error of its own: an index of N + 1 is returned, and the caller's range
// check reports it. The interrupt flag is polled after every unsuccessful
// comparison and, in the vector form, after every uniform.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// cw, the private cumulative weights, and guide, the vector form's index
// into them, are kept by callers that resample in a loop so that no pass
// allocates.
struct ResampleWork {
  RealArray cw;
  Int32Array guide;
  explicit ResampleWork(const emlrtStack* sp) : cw(sp, 2), guide(sp, 1) {}
};

// indx(k) for every uu(k); w a column of N weights, uu a column of M
// uniforms, indx a column of M whole numbers held as doubles.
void multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, const emxArray_real_T* uu,
                            emxArray_real_T* indx, ResampleWork& work);

// One index for one uniform; w a 1-by-N row.
real_T b_multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, real_T u, ResampleWork& work);

// b_multinomial_resampling by the linear scan whatever the weights, to
// check the binary search against.
real_T scan_multinomial_resampling(const emlrtStack* sp, const emxArray_real_T* w, real_T u, ResampleWork& work);

}  // namespace ariw
