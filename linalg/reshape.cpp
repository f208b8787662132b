#include "linalg/reshape.h"

#include <cstring>

#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void reshape(const emlrtStack* sp, const emxArray_real_T* x, real_T r, real_T c, emxArray_real_T* y) {
  assertValidSizeArg(sp, r);
  assertValidSizeArg(sp, c);
  // A pair of negative extents would match a one-element x by their
  // product; no array has a negative extent.
  emlrtNonNegativeCheckR2012b(r, "r", sp);
  emlrtNonNegativeCheckR2012b(c, "c", sp);
  const int32_T nx = numel(x);
  const int32_T limit = nx > 1 ? nx : 1;
  if (r > limit || c > limit) error_reshape_empty_limit(sp);
  const int32_T ri = static_cast<int32_T>(r), ci = static_cast<int32_T>(c);
  if (static_cast<int64_T>(ri) * ci != nx) error_reshape_numel(sp);
  resize(sp, y, {ri, ci});
  if (nx > 0) std::memcpy(y->data, x->data, sizeof(real_T) * static_cast<size_t>(nx));
}

}  // namespace ariw
