// The weights of both phases of the update are exponentials normalised by
// their plain sum in index order: exp(pM1(i)) forward, p_wnt(t,i)·exp(pT1(i))
// backward. Where that sum is 0, infinite or NaN the exponentials have
// underflowed or overflowed, although the weights may be well defined; the
// caller then forms the log weights h (pM1 forward; log p_wnt(t,i) + pT1(i)
// backward, -Inf where p_wnt(t,i) is 0) and normalises them shifted by their
// largest. Where the plain sum succeeds it is used as is, so those results
// are the plain arithmetic's to the bit.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// True when a plain sum of exponentials s cannot normalise them: s is 0,
// infinite or NaN.
inline bool plain_sum_failed(real_T s) { return s == 0.0 || muDoubleScalarIsInf(s) || muDoubleScalarIsNaN(s); }

// When the log weights h are well defined (none NaN, the largest finite):
// w(i) = exp(h(i) - max h) / s, s the sum of those exponentials in index
// order, w sized like h; returns true. Otherwise (no element, a NaN, or a
// largest of -Inf or +Inf) returns false and leaves w untouched.
bool normalise_shifted(const emlrtStack* sp, const emxArray_real_T* h, emxArray_real_T* w);

}  // namespace ariw
