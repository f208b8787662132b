#include "linalg/kron.h"

#include <cstdint>

#include "linalg/dims.h"
#include "runtime/checks.h"

namespace ariw {

namespace {

// a*b as a 32-bit extent. A product that wraps negative is refused as a
// negative extent; one that wraps to a non-negative value would silently give
// a result too small for its fill, so it is refused as an overflow.
int32_T extent_product(const emlrtStack* sp, int32_T a, int32_T b, const char* name,
                       const source_location& loc = ARIW_HERE) {
  const int64_T exact = static_cast<int64_T>(a) * static_cast<int64_T>(b);
  const int32_T wrapped = static_cast<int32_T>(static_cast<uint32_T>(static_cast<std::uint64_t>(exact)));
  if (wrapped < 0) emlrtNonNegativeCheckR2012b(static_cast<real_T>(wrapped), name, sp, loc);
  if (exact != wrapped) return emlrtSizeMulR2012b(a, b, sp, loc);
  return wrapped;
}

}  // namespace

void kron(const emlrtStack* sp, const emxArray_real_T* X, const emxArray_real_T* Y, emxArray_real_T* K) {
  const int32_T rX = rows(X), cX = cols(X), rY = rows(Y), cY = cols(Y);
  const int32_T r = extent_product(sp, rX, rY, "size(K,1)");
  const int32_T c = extent_product(sp, cX, cY, "size(K,2)");
  resize(sp, K, {r, c});
  check_loop_bound(sp, cX);
  check_loop_bound(sp, cY);
  check_loop_bound(sp, rX);
  check_loop_bound(sp, rY);
  real_T* out = K->data;
  for (int32_T i = 0; i < cX; ++i) {
    for (int32_T j = 0; j < cY; ++j) {
      for (int32_T k = 0; k < rX; ++k) {
        const real_T x = X->data[k + rX * i];
        for (int32_T l = 0; l < rY; ++l) *out++ = x * Y->data[l + rY * j];
      }
    }
  }
}

}  // namespace ariw
