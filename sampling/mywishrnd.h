// Wishart draw from supplied variates by the Bartlett construction (the name
// is kept as the design names it):
//   W = (a*L)' * (a*L),
// a the k-by-k upper-triangular factor with a(r,r) = sqrt(c(r)) and its
// strict upper triangle filled from z in itriu order, L the p-by-q scale
// factor. When a'*a is Wishart with identity scale, W is Wishart with scale
// L'*L. W is exactly that product; it is not symmetrised.
//
// Arguments: R (only its row count n is read: the order whose itriu
// positions are filled), L, c (k chi-square variates), z (n(n-1)/2 normal
// variates), W (q-by-q result), work (reused by callers that draw in a loop).
//
// Errors, in this order: "Coder:toolbox:ElFunDomainError" ("sqrt") for a
// negative variate; the host's bounds check on `a` when an itriu position
// exceeds k*k; the host's size check when numel(z) != n(n-1)/2; the host's
// bounds check on `a` when L has more rows than `a` has columns.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

struct WishartWork {
  RealArray a, d, A1, B, Bt;
  explicit WishartWork(const emlrtStack* sp) : a(sp, 2), d(sp, 1), A1(sp, 2), B(sp, 2), Bt(sp, 2) {}
};

void mywishrnd(const emlrtStack* sp, const emxArray_real_T* R, const emxArray_real_T* L,
               const emxArray_real_T* c, const emxArray_real_T* z, emxArray_real_T* W, WishartWork& work);

// The same draw on dense storage when every extent fits (n = k = p = q, z of
// n(n-1)/2 variates), so that only the domain check can fail: W n-by-n,
// scratch of 3*n*n elements.
void mywishrnd(const emlrtStack* sp, int32_T n, const real_T* L, const real_T* c, const real_T* z, real_T* W,
               real_T* scratch);

}  // namespace ariw
