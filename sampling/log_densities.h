// Log densities of the particle weights. Each receives a matrix with the
// inverse its caller stored with it and never inverts or verifies anything;
// determinants come from an LU factorisation (det).
//
//   logmvnpdf(x, m, S, Sinv) = -(n/2)·log(2π) - ½·log det S - ½·(x-m)'·Sinv·(x-m),
//     n the order of S. Errors, in this order: the host's size check when
//     numel(x) != numel(m); "Coder:MATLAB:square" (S); the product's
//     inner-dimension errors for (x-m)'*Sinv; "Coder:toolbox:ElFunDomainError"
//     ("log") for det S < 0; the inner-dimension errors for the quadratic
//     form. det S = 0 gives +Inf, a NaN determinant a NaN result.
//
//   logiwishpdf_propto(Psi, nu, Xinv) = (nu/2)·log det Psi - ½·trace(Psi·Xinv),
//     the inverse-Wishart log density of X with scale Psi up to terms free of
//     Psi. Errors, in this order: "Coder:MATLAB:square" (Psi); the product's
//     inner-dimension errors; "Coder:toolbox:ElFunDomainError" ("log") for
//     det Psi < 0; "Coder:MATLAB:square" when Psi*Xinv is not square.
#pragma once

#include "linalg/lapack_calls.h"

namespace ariw {

struct DensityWork {
  RealArray d, r, M;
  LuWork lu;
  explicit DensityWork(const emlrtStack* sp) : d(sp, 1), r(sp, 2), M(sp, 2), lu(sp) {}
};

real_T logmvnpdf(const emlrtStack* sp, const emxArray_real_T* x, const emxArray_real_T* m,
                 const emxArray_real_T* Sigma, const emxArray_real_T* Sigmainv, DensityWork& work);

real_T logiwishpdf_propto(const emlrtStack* sp, const emxArray_real_T* Psi, real_T nu,
                          const emxArray_real_T* Xinv, DensityWork& work);

// The same on dense storage for operands that fit (x, m of n elements, every
// matrix n-by-n, n >= 1), where no extent check can fail: lu reserved for
// order n, scratch of 2n elements (logmvnpdf) or n*n (logiwishpdf_propto).
real_T logmvnpdf(const emlrtStack* sp, int32_T n, const real_T* x, const real_T* m, const real_T* Sigma,
                 const real_T* Sigmainv, LuWork& lu, real_T* scratch);
real_T logiwishpdf_propto(const emlrtStack* sp, int32_T n, const real_T* Psi, real_T nu, const real_T* Xinv,
                          LuWork& lu, real_T* scratch);

// The last steps of each, shared by both forms.
inline real_T mvn_log_density(real_T n, real_T delta, real_T q) {
  return -n * 0.5 * 1.8378770664093453 - muDoubleScalarLog(delta) * 0.5 - 0.5 * q;
}
inline real_T iw_log_density_propto(real_T nu, real_T delta, real_T tau) {
  return nu * 0.5 * muDoubleScalarLog(delta) - 0.5 * tau;
}

}  // namespace ariw
