/*
 * Flattens an array into a column with one block copy, since storage is already column-major.
 */
#include "response/vec.h"

#include <cstring>

namespace ariw {

void vec(const emlrtStack* sp, const emxArray_real_T* X, emxArray_real_T* y) {
  const int32_T n = numel(X);
  resize(sp, y, {n});
  if (n > 0) std::memcpy(y->data, X->data, sizeof(real_T) * static_cast<size_t>(n));
}

}  // namespace ariw
