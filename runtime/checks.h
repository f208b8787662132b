// Shared run-time checks: loop-bound overflow, size arguments, vector shapes.
#pragma once

#include "runtime/host.h"

namespace ariw {

// Before a counted loop whose inclusive upper bound is a run-time value: a
// bound of 2147483647 could never be passed by a 32-bit counter.
void check_forloop_overflow_error(const emlrtStack* sp, bool overflow,
                                  const source_location& loc = ARIW_HERE);
inline void check_loop_bound(const emlrtStack* sp, int32_T upper, const source_location& loc = ARIW_HERE) {
  if (upper == 2147483647) check_forloop_overflow_error(sp, true, loc);
}

// A size argument must be a whole, finite double within the 32-bit range.
void assertValidSizeArg(const emlrtStack* sp, real_T x, const source_location& loc = ARIW_HERE);

// The array (rows, cols) must be a column: rows != 1 and cols == 1.
void checkSameShape(const emlrtStack* sp, const int32_T size[2], const source_location& loc = ARIW_HERE);

// Indexing a vector by a vector of the other orientation is refused.
void indexShapeCheck(const emlrtStack* sp, const int32_T arraySize[2], const int32_T indexSize[2],
                     const source_location& loc = ARIW_HERE);

}  // namespace ariw
