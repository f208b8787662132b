#include "sampling/mywishrnd.h"

#include <cstring>

#include "generator/itriu.h"
#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void mywishrnd(const emlrtStack* sp, const emxArray_real_T* R, const emxArray_real_T* L,
               const emxArray_real_T* c, const emxArray_real_T* z, emxArray_real_T* W, WishartWork& w) {
  const int32_T k = numel(c);
  check_loop_bound(sp, k);
  // Every variate is scanned before any root is taken (NaN and -0 pass).
  for (int32_T r = 0; r < k; ++r)
    if (c->data[r] < 0.0) error_domain(sp, "sqrt");

  emxArray_real_T* a = w.a;
  resize(sp, a, {k, k});
  zero_fill(a);
  for (int32_T r = 0; r < k; ++r) a->data[r + k * r] = muDoubleScalarSqrt(c->data[r]);

  const int32_T n = rows(R);
  itriu(sp, static_cast<real_T>(n), w.d);
  const int32_T m = numel(w.d.get());
  const int32_T kk = k * k;
  for (int32_T t = 0; t < m; ++t) emlrtDynamicBoundsCheckR2012b(static_cast<int32_T>(w.d->data[t]), 1, kk, "a", sp);
  emlrtSizeEqCheck1DR2012b(numel(z), m, sp);
  for (int32_T t = 0; t < m; ++t) a->data[static_cast<int32_T>(w.d->data[t]) - 1] = z->data[t];

  // A1 = a(:, 1:p), p the row count of L.
  const int32_T p = rows(L);
  if (p >= 1) {
    emlrtDynamicBoundsCheckR2012b(1, 1, k, "a", sp);
    emlrtDynamicBoundsCheckR2012b(p, 1, k, "a", sp);
  }
  resize(sp, w.A1.get(), {k, p});
  if (p > 0 && k > 0)
    std::memcpy(w.A1->data, a->data, sizeof(real_T) * static_cast<size_t>(k) * static_cast<size_t>(p));

  mtimes(sp, w.A1, L, w.B);
  transpose(sp, w.B, w.Bt);
  mtimes(sp, w.Bt, w.B, W);
}

}  // namespace ariw
