#include "linalg/pdinv.h"

#include "linalg/chol.h"
#include "linalg/dims.h"
#include "linalg/mldivide.h"
#include "linalg/mtimes.h"

namespace ariw {

void pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, emxArray_real_T* Uinv,
           PdinvWork& w) {
  chol(sp, A, w.U, Triangle::Upper);
  eye(sp, static_cast<real_T>(rows(A)), w.I);
  // U is square, so this is the LU path; on a Cholesky factor it never
  // exchanges rows.
  mldivide(sp, w.U, w.I, Uinv, w.lu);
  transpose(sp, Uinv, w.UinvT);
  mtimes(sp, Uinv, w.UinvT, Ainv);
}

void pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, PdinvWork& w) {
  pdinv(sp, A, Ainv, w.UinvOwn, w);
}

}  // namespace ariw
