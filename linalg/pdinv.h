// Positive-definite inverse through the upper Cholesky factor:
//   U = chol(A), Uinv = U \ I, Ainv = Uinv * Uinv'.
// The general LU solve and the general product are used, and Ainv is not
// symmetrised, so the results are exactly those of these three steps.
//
// Errors: those of chol ("Coder:MATLAB:square", "Coder:MATLAB:posdef", LAPACK
// statuses) and of the solve and the product.
#pragma once

#include "linalg/lapack_calls.h"

namespace ariw {

// Working arrays of pdinv, kept by callers that invert in a loop.
struct PdinvWork {
  RealArray U, I, UinvT, UinvOwn;
  LuWork lu;
  explicit PdinvWork(const emlrtStack* sp)
      : U(sp, 2), I(sp, 2), UinvT(sp, 2), UinvOwn(sp, 2), lu(sp) {}
};

// Two-result form: Ainv and the inverted factor Uinv.
void pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, emxArray_real_T* Uinv,
           PdinvWork& work);

// One-result form; the same computation.
void pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, PdinvWork& work);
inline void b_pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, PdinvWork& work) {
  pdinv(sp, A, Ainv, work);
}

}  // namespace ariw
