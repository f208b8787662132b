// Inverse-Wishart innovations with identity scale by the Bartlett
// construction: for every slice (j, i), a = upper triangular with
// a(r,r) = sqrt(c2r(r,j,i)) and the strict upper triangle filled from
// snr(:,j,i) in itriu order, and Inuwishinv(:,:,j,i) = pdinv(a'*a).
//
// c2r: n-by-T-by-S chi-square variates; snr: n(n-1)/2-by-T2-by-S2 standard
// normal variates with T2 >= T, S2 >= S. Inuwishinv: n-by-n-by-T-by-S.
//
// Errors, for the first failing slice with i varying slowest:
// "Coder:toolbox:ElFunDomainError" ("sqrt") for a negative variate, the host's
// bounds check on snr, the host's size check on size(snr,1), and the errors
// of pdinv ("Coder:MATLAB:posdef", LAPACK statuses).
#pragma once

#include "runtime/emx_array.h"

extern "C" void gen_Inuwishinv(const emlrtStack* sp, const emxArray_real_T* c2r, const emxArray_real_T* snr,
                             emxArray_real_T* Inuwishinv);
