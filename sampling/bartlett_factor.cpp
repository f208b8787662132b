#include "sampling/bartlett_factor.h"

#include "linalg/dims.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"
#include "sampling/itriu.h"

namespace ariw {

void bartlett_diagonal(const emlrtStack* sp, const real_T* c, int32_T k, emxArray_real_T* a,
                       const source_location& loc) {
  check_loop_bound(sp, k, loc);
  for (int32_T r = 0; r < k; ++r)
    if (c[r] < 0.0) error_domain(sp, "sqrt", loc);
  resize(sp, a, {k, k}, loc);
  zero_fill(a);
  for (int32_T r = 0; r < k; ++r) a->data[r + k * r] = muDoubleScalarSqrt(c[r]);
}

void bartlett_upper(const emlrtStack* sp, int32_T n, const real_T* z, int32_T nz, emxArray_real_T* a,
                    emxArray_real_T* d, const source_location& loc) {
  itriu(sp, static_cast<real_T>(n), d);
  const int32_T m = numel(d);
  const int32_T kk = numel(a);
  for (int32_T q = 0; q < m; ++q) emlrtDynamicBoundsCheckR2012b(static_cast<int32_T>(d->data[q]), 1, kk, "a", sp, loc);
  emlrtSizeEqCheck1DR2012b(nz, m, sp, loc);
  for (int32_T q = 0; q < m; ++q) a->data[static_cast<int32_T>(d->data[q]) - 1] = z[q];
}

}  // namespace ariw
