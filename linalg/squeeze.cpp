/*
 * Removes the second extent by giving y new extents and copying the buffer unchanged; dropping an
 * extent of 1 leaves the column-major order of the elements intact.
 */
#include "linalg/squeeze.h"

#include <cstring>

namespace ariw {

void squeeze(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y) {
  const int32_T r = X->numDimensions > 0 ? X->size[0] : 1;
  const int32_T P = X->numDimensions > 2 ? X->size[2] : 1;
  if (P == 1) {
    resize(sp, y, {r, 1});
  } else if (r != 1) {
    resize(sp, y, {r, P});
  } else {
    resize(sp, y, {P, 1});
  }
  const int32_T n = numel(y);
  if (n > 0) std::memcpy(y->data, X->data, sizeof(real_T) * static_cast<size_t>(n));
}

}  // namespace ariw
