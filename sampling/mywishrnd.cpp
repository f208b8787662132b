/*
 * Forms the Bartlett factor a from c and z, scales it to B = a*L and returns B'*B; the dense form
 * makes no extent checks of its own.
 */
#include "sampling/mywishrnd.h"

#include <cstring>

#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "sampling/bartlett_factor.h"

namespace ariw {

void mywishrnd(const emlrtStack* sp, const emxArray_real_T* R, const emxArray_real_T* L,
               const emxArray_real_T* c, const emxArray_real_T* z, emxArray_real_T* W, WishartWork& w) {
  const int32_T k = numel(c);
  emxArray_real_T* a = w.a;
  bartlett_diagonal(sp, c->data, k, a);
  bartlett_upper(sp, rows(R), z->data, numel(z), a, w.d);

  // A1 = a(:, 1:p), p the row count of L.
  const int32_T p = rows(L);
  if (p >= 1) {
    emlrtDynamicBoundsCheckR2012b(1, 1, k, "a", sp);
    emlrtDynamicBoundsCheckR2012b(p, 1, k, "a", sp);
  }
  resize(sp, w.A1.get(), {k, p});
  // Storage is column-major, so the first p columns are the leading k*p elements: k = 4 and p = 2
  // copy 8.
  if (p > 0 && k > 0)
    std::memcpy(w.A1->data, a->data, sizeof(real_T) * static_cast<size_t>(k) * static_cast<size_t>(p));

  mtimes(sp, w.A1, L, w.B);
  transpose(sp, w.B, w.Bt);
  mtimes(sp, w.Bt, w.B, W);
}

void mywishrnd(const emlrtStack* sp, int32_T n, const real_T* L, const real_T* c, const real_T* z, real_T* W,
               real_T* scratch) {
  // Widened before multiplying, so n*n is not formed in 32 bits; a, B and Bt are consecutive
  // blocks of nn elements.
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  real_T* a = scratch;
  real_T* B = scratch + nn;
  real_T* Bt = scratch + 2 * nn;
  bartlett_diagonal(sp, c, n, a);
  bartlett_upper(n, z, a);
  gemm(n, n, n, a, L, B);
  transpose(n, n, B, Bt);
  gemm(n, n, n, Bt, B, W);
}

}  // namespace ariw
