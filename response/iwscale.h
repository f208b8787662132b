// Scale of the next step of the covariance law:
//   Sinv = (C + A*Sigma*A') * ((nu - n) - 1),
// with P = (A*Sigma)*A' formed by two general products (A' explicit) and
// Sinv(i,j) = (P(i,j) + C(i,j)) * f. n is the system dimension as a double.
//
// Errors: the products' inner-dimension errors; C and P of different sizes
// raise the host's size-agreement error.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// Working arrays, created once by callers that step many paths.
struct IwscaleWork {
  RealArray AS, At, P;
  explicit IwscaleWork(const emlrtStack* sp) : AS(sp, 2), At(sp, 2), P(sp, 2) {}
};

void iwscale(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* C, real_T nu, real_T n,
             const emxArray_real_T* Sigma, emxArray_real_T* Sinv, IwscaleWork& work);

}  // namespace ariw
