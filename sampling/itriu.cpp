#include "sampling/itriu.h"

namespace ariw {

void itriu(const emlrtStack* sp, real_T n, emxArray_real_T* d) {
  // Running sums: start from ones, put the jump from the last entry of one
  // column to the first entry of the next at each column start, accumulate.
  const int32_T m = static_cast<int32_T>((n - 1.0) * n * 0.5);  // -0 for n = 0
  resize(sp, d, {m});
  for (int32_T k = 0; k < m; ++k) d->data[k] = 1.0;
  const int32_T cols = static_cast<int32_T>(n) - 1;
  int32_T start = 0;  // c(k) = (k-1)k/2, the 0-based position of column k+1's first entry
  for (int32_T k = 0; k < cols; ++k) {
    d->data[start] = n + 1.0 - static_cast<real_T>(k);
    start += k + 1;
  }
  for (int32_T k = 1; k < m; ++k) d->data[k] += d->data[k - 1];
}

}  // namespace ariw
