// Impulse responses of the levels y and the covariance Sigma by simulation
// over supplied innovations.
//
// Model: Sigma_t | Sigma_{t-1} is inverse-Wishart with nu degrees of freedom
// and scale (nu - n - 1)*(C + A*Sigma_{t-1}*A'); the levels follow
//   y_t = mu + B*log(diag(Sigma_t)) + PHI*[y_{t-1}; ...; y_{t-p}] + R_t*e_t,
// R_t the lower Cholesky factor of Sigma_t. Horizon 1 is the conditional
// mean of vech(Sigma) given SIG0/sig0 plus the impulse, column nirf of
// chol(vcvvol, 'lower')*Q (no impulse for nirf <= 0 or NaN); horizons
// 2..nlength step K paths, path k at horizon t driven by Inuwishinv(:,:,k,t)
// and levelshocks(:,k,t). Two level paths share each covariance path:
// irftemp1 without level innovations, irftemp2 with them.
//
// n = rows(PHI), p = cols(PHI)/n (not rounded), m = n(n+1)/2,
// K = size(Inuwishinv, 3). Lag block b at a horizon t <= p (b >= t) is
// y0(:, b).
//
// Results: irfmean1 = squeeze(mean over paths of irftemp1) (n-by-nlength,
// nlength-by-1 when n = 1); irfSIGtemp1 (n-by-n-by-nlength): Sigma_1, then
// the path means of Sigma_t; irflogSIGtemp1: the diagonal matrices of
// log(diag(Sigma_1)), then of the path means of log(diag(Sigma_t));
// irfvar2 = squeeze(var over paths of irftemp2) (divisor K - 1, 0 for
// K = 1); *nanscalar = NaN.
//
// Errors: see docs/response.md; every failure ends the call and every
// working array is released.
#pragma once

#include "runtime/emx_array.h"

extern "C" void condi_exp_logdiag2017withUNC(
    const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B, const emxArray_real_T* C,
    const emxArray_real_T* PHI, const emxArray_real_T* mu, real_T nu, real_T nlength, real_T nirf,
    const emxArray_real_T* y0, const emxArray_real_T* SIG0, const emxArray_real_T* sig0,
    const emxArray_real_T* Q, const emxArray_real_T* L, const emxArray_real_T* D,
    const emxArray_real_T* Inuwishinv, const emxArray_real_T* levelshocks, emxArray_real_T* irfmean1,
    emxArray_real_T* irfSIGtemp1, emxArray_real_T* irflogSIGtemp1, emxArray_real_T* irfvar2,
    real_T* nanscalar);
