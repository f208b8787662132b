// Scale of the next step of the covariance law (the transition scale of the
// sampler and of the response analysis):
//   Sinv = (C + A*Sigma*A') * ((nu - n) - 1),
// with P = (A*Sigma)*A' formed by two general products and
// Sinv(k) = (P(k) + C(k)) * f element by element, f = (nu - n) - 1 and n the
// system dimension as a double. A' is formed once, when the working record
// is created, and serves every scale of the call.
//
// Errors: the products' inner-dimension errors; C with other extents than P
// raises the host's size-agreement error.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

struct IwscaleWork {
  RealArray At, AS, P;
  // Forms At = A'.
  IwscaleWork(const emlrtStack* sp, const emxArray_real_T* A);
};

// P = (A*Sigma)*A' into work.P, then the extents of C must equal those of P.
void iwscale_product(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* C,
                     const emxArray_real_T* Sigma, IwscaleWork& work);

// Sinv = (P + C)*f from the product iwscale_product left in work.P.
void iwscale_from_product(const emlrtStack* sp, const emxArray_real_T* C, real_T nu, real_T n,
                          const IwscaleWork& work, emxArray_real_T* Sinv);

// Both: the scale for Sigma.
void iwscale(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* C, real_T nu, real_T n,
             const emxArray_real_T* Sigma, emxArray_real_T* Sinv, IwscaleWork& work);

// The scale's entries from the product: Sinv(k) = (P(k) + C(k)) * f.
inline void iwscale_entries(int32_T count, const real_T* P, const real_T* C, real_T f, real_T* Sinv) {
  for (int32_T k = 0; k < count; ++k) Sinv[k] = (P[k] + C[k]) * f;
}

// The whole scale on dense n-by-n storage, for callers whose extents all
// fit (no check can fail): At = A' given, AS and P scratch.
void iwscale(int32_T n, const real_T* A, const real_T* At, const real_T* C, real_T nu, const real_T* Sigma,
             real_T* AS, real_T* P, real_T* Sinv);

// True when A (n-by-n, dense) is diagonal with finite entries: every entry
// off the diagonal is 0 (or -0), every diagonal entry finite.
bool finite_diagonal(int32_T n, const real_T* A);

// The scale for such an A, with the bits of the two general products. In
// those, element (i,j) of A*Sigma sums from 0 the terms A(i,l)*Sigma(l,j),
// all of them +-0 but the one at l = i, so it is 0 + A(i,i)*Sigma(i,j)
// exactly (0 + x turns -0 into +0 and leaves every other x alone) as long as
// every Sigma(l,j) is finite; likewise (A*Sigma)*A' is
// 0 + (A*Sigma)(i,j)*A(j,j) as long as A*Sigma is finite. Where A*Sigma has
// an entry that is not finite (an Inf or NaN in Sigma, or an overflow), the
// general products meet 0*Inf and this form would not: it returns false,
// S unspecified, and the caller takes the general products.
bool iwscale_diagonal(int32_T n, const real_T* A, const real_T* C, real_T nu, const real_T* Sigma, real_T* AS,
                      real_T* Sinv);

// iwscale by the diagonal form where `diagonal` (finite_diagonal(A)) and it
// succeeds, by the general products otherwise: the same bits either way.
inline void iwscale(int32_T n, const real_T* A, const real_T* At, const real_T* C, real_T nu,
                    const real_T* Sigma, real_T* AS, real_T* P, real_T* Sinv, bool diagonal) {
  if (!diagonal || !iwscale_diagonal(n, A, C, nu, Sigma, AS, Sinv)) iwscale(n, A, At, C, nu, Sigma, AS, P, Sinv);
}

}  // namespace ariw
