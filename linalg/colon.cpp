/*
 * Builds a row from its ends and step, settling NaN and empty ranges before it counts the values.
 */
#include "linalg/colon.h"

#include <cmath>

#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void colon(const emlrtStack* sp, real_T a, real_T b, emxArray_real_T* y) { colon(sp, a, 1.0, b, y); }

void colon(const emlrtStack* sp, real_T a, real_T d, real_T b, emxArray_real_T* y) {
  if (std::isnan(b)) {
    resize(sp, y, {1, 1});
    y->data[0] = b;
    return;
  }
  if ((d > 0.0 && b < a) || (d < 0.0 && a < b)) {
    resize(sp, y, {1, 0});
    return;
  }
  // For 1:3.5 this is floor(2.5) + 1 = 3, giving 1, 2, 3.
  const real_T count = std::floor((b - a) / d) + 1.0;  // infinite for an infinite end
  // The negated test also refuses a NaN count, and it must precede the cast, which is undefined
  // out of range.
  if (!(count <= 2147483647.0)) error_pmaxsize(sp);
  const int32_T c = static_cast<int32_T>(count);
  resize(sp, y, {1, c});
  check_loop_bound(sp, c);
  for (int32_T k = 0; k < c; ++k) y->data[k] = a + static_cast<real_T>(k) * d;
}

}  // namespace ariw
