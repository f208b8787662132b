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

}  // namespace ariw
