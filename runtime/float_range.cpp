/*
 * Settles the special cases first (NaN, empty, infinite), then estimates the step count by
 * rounding, corrects it against b, and fills the row from both ends towards the middle.
 */
#include "runtime/float_range.h"

#include <cmath>

#include "runtime/error_catalogue.h"

namespace ariw {

void float_colon(const emlrtStack* sp, real_T a, real_T d, real_T b, emxArray_real_T* y) {
  if (std::isnan(a) || std::isnan(d) || std::isnan(b)) {
    resize(sp, y, {1, 1});
    y->data[0] = host_nan();
    return;
  }
  if (d == 0.0 || (d > 0.0 && b < a) || (d < 0.0 && a < b)) {
    resize(sp, y, {1, 0});
    return;
  }
  if (std::isinf(a) || std::isinf(b)) {
    if (a == b) {
      resize(sp, y, {1, 1});
      y->data[0] = host_nan();
      return;
    }
    error_pmaxsize(sp);
  }
  real_T m = std::floor((b - a) / d + 0.5);
  real_T last = a + m * d;
  real_T gap = d > 0.0 ? last - b : b - last;
  real_T n;
  // For 0:0.1:0.3, m is 3 and last is slightly above 0.3 but within tolerance, so four elements
  // end exactly on b.
  if (std::fabs(gap) < 4.440892098500626e-16 * std::fmax(std::fabs(a), std::fabs(b))) {
    n = m + 1.0;
    last = b;
  } else if (gap > 0.0) {
    // Rounding went one step too far: 0:1:2.6 gives m = 3 and last = 3, so three elements remain,
    // ending at 2.
    n = m;
    last = a + (m - 1.0) * d;
  } else {
    n = m + 1.0;
  }
  if (n > 2147483647.0) error_pmaxsize(sp);
  int32_T count = static_cast<int32_T>(n);
  resize(sp, y, {1, count});
  if (count == 0) return;
  y->data[0] = a;
  if (count > 1) y->data[count - 1] = last;
  int32_T h = (count - 1) / 2;
  for (int32_T k = 1; k < h; ++k) {
    y->data[k] = a + static_cast<real_T>(k) * d;
    y->data[count - 1 - k] = last - static_cast<real_T>(k) * d;
  }
  // Five elements leave a single middle one, the mean of both ends; four leave a pair, one counted
  // from each side.
  if ((count - 1) % 2 == 0) {
    y->data[h] = (a + last) / 2.0;
  } else {
    y->data[h] = a + static_cast<real_T>(h) * d;
    y->data[h + 1] = last - static_cast<real_T>(h) * d;
  }
}

}  // namespace ariw
