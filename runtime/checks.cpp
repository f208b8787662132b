/*
 * Guards that raise an error from the catalogue or return without effect; they look at sizes and
 * scalar values, not at array contents.
 */
#include "runtime/checks.h"

#include <cmath>

#include "runtime/error_catalogue.h"

namespace ariw {

void check_forloop_overflow_error(const emlrtStack* sp, bool overflow, const source_location& loc) {
  if (overflow) error_forloop_overflow(sp, loc);
}

void assertValidSizeArg(const emlrtStack* sp, real_T x, const source_location& loc) {
  // The limits refuse even a whole value such as 2147483648, so a caller can cast to int32_T
  // afterwards.
  if (std::isnan(x) || std::isinf(x) || x != std::floor(x) || x < -2147483648.0 || x > 2147483647.0)
    error_non_integer_input(sp, loc);
}

void checkSameShape(const emlrtStack* sp, const int32_T size[2], const source_location& loc) {
  if (!(size[0] != 1 && size[1] == 1)) error_matrix_matrix(sp, loc);
}

void indexShapeCheck(const emlrtStack* sp, const int32_T a[2], const int32_T i[2],
                     const source_location& loc) {
  // A vector has exactly one extent equal to 1, so a 1-by-1 does not count. A 3-by-1 array with a
  // 1-by-3 index is refused; a 3-by-3 array with a 1-by-9 index passes.
  bool arrayIsVector = (a[0] == 1) != (a[1] == 1);
  bool indexIsVector = (i[0] == 1) != (i[1] == 1);
  if (arrayIsVector && indexIsVector && ((a[0] == 1) != (i[0] == 1) || (a[1] == 1) != (i[1] == 1)))
    error_matrix_matrix(sp, loc);
}

}  // namespace ariw
