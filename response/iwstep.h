// One transition of the covariance law driven by a supplied innovation:
//   out = R*W*R', R the lower Cholesky factor of Sinv,
// evaluated as T = R*W, then T*R' with R' explicit. When W is
// inverse-Wishart with identity scale and nu degrees of freedom, out is
// inverse-Wishart with scale Sinv and nu degrees of freedom. Only the lower
// triangle of Sinv is read; W is used as given and out is not symmetrised.
//
// Errors: those of chol ("Coder:MATLAB:square", "Coder:MATLAB:posdef",
// LAPACK statuses) and the products' inner-dimension errors.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

struct IwstepWork {
  RealArray R, T, Rt;
  explicit IwstepWork(const emlrtStack* sp) : R(sp, 2), T(sp, 2), Rt(sp, 2) {}
};

void iwstep(const emlrtStack* sp, const emxArray_real_T* Sinv, const emxArray_real_T* W, emxArray_real_T* out,
            IwstepWork& work);

}  // namespace ariw
