#include "linalg/pdinv.h"

#include <cstring>

#include "linalg/chol.h"
#include "linalg/dims.h"
#include "linalg/lu.h"
#include "linalg/mtimes.h"
#include "linalg/small_order.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void pdinv(const emlrtStack* sp, int32_T n, const real_T* A, real_T* Ainv, real_T* Uinv, PdinvWork& w) {
  if (n == 0) return;
  if (Uinv == nullptr) Uinv = w.UinvOwn->data;
  real_T* U = w.U->data;
  cholesky(sp, Triangle::Upper, n, A, U);
  // Uinv = U \ I. On a Cholesky factor (zeros below a positive diagonal)
  // partial pivoting exchanges no rows and the LU factorisation returns U
  // itself with a unit lower factor of zeros, which leaves I unchanged: our
  // solve reduces to its back substitution exactly.
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  std::memset(Uinv, 0, sizeof(real_T) * nn);
  for (int32_T i = 0; i < n; ++i) Uinv[i + n * i] = 1.0;
  if (small_order(n)) {
    upper_solve(n, n, U, Uinv);
  } else {
    real_T* lu = w.lu.lu->data;
    std::memcpy(lu, U, sizeof(real_T) * nn);
    lu_factor(sp, n, lu, w.lu.ipiv->data, w.lu.ipiv64->data);
    lu_solve(n, n, lu, w.lu.ipiv->data, Uinv);
  }
  if (Ainv == nullptr) return;
  real_T* UinvT = w.UinvT->data;
  transpose(n, n, Uinv, UinvT);
  gemm(n, n, n, Uinv, UinvT, Ainv);
}

void pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, emxArray_real_T* Uinv,
           PdinvWork& w) {
  const int32_T n = rows(A);
  if (n != cols(A)) error_square(sp);
  w.reserve(sp, n);
  resize(sp, Uinv, {n, n});
  resize(sp, Ainv, {n, n});
  pdinv(sp, n, A->data, Ainv->data, Uinv->data, w);
}

void pdinv(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* Ainv, PdinvWork& w) {
  pdinv(sp, A, Ainv, w.UinvOwn, w);
}

}  // namespace ariw
