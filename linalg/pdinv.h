// Positive-definite inverse through the upper Cholesky factor:
//   U = chol(A), Uinv = U \ I, Ainv = Uinv * Uinv'.
// Ainv is not symmetrised, so the results are exactly those of these three
// steps.
//
// Errors: those of chol ("Coder:MATLAB:square", "Coder:MATLAB:posdef", LAPACK
// statuses) and of the solve and the product.
#pragma once

#include "linalg/lapack_calls.h"

namespace ariw {

// Working arrays of pdinv, kept by callers that invert in a loop.
// reserve(n) sizes them for order n, for the routine on raw storage.
struct PdinvWork {
  RealArray U, I, UinvT, UinvOwn;
  LuWork lu;
  explicit PdinvWork(const emlrtStack* sp)
      : U(sp, 2), I(sp, 2), UinvT(sp, 2), UinvOwn(sp, 2), lu(sp) {}
  void reserve(const emlrtStack* sp, int32_T n) {
    resize(sp, U.get(), {n, n});
    resize(sp, UinvT.get(), {n, n});
    resize(sp, UinvOwn.get(), {n, n});
    lu.reserve(sp, n);
  }
};

// Two-result form: Ainv and the inverted factor Uinv.
void pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, emxArray_real_T* Uinv,
           PdinvWork& work);

// One-result form; the same computation.
void pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, PdinvWork& work);
inline void b_pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, PdinvWork& work) {
  pdinv(sp, A, Ainv, work);
}

// The two-result form on dense n-by-n storage, work reserved for order n;
// Uinv may be null (then work.UinvOwn holds it), and Ainv may be null when
// only Uinv is wanted (the product is then not formed).
void pdinv(const emlrtStack* sp, int32_T n, const real_T* A, real_T* Ainv, real_T* Uinv, PdinvWork& work);

}  // namespace ariw
