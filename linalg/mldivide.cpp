/*
 * Solves A*Y = B by LU on copies: A is copied into the work arrays and factorised there, and B is
 * copied into Y and solved in place. mldivide checks shapes and handles empty operands before
 * lusolve, which makes no such checks itself.
 */
#include "linalg/mldivide.h"

#include <cstring>

#include "linalg/dims.h"
#include "linalg/lu.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void mldivide(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B, emxArray_real_T* Y,
              LuWork& work) {
  if (rows(A) != rows(B)) error_dimagree(sp);
  // LU of a non-square A would read past its end.
  if (rows(A) != cols(A)) error_square(sp);
  const int32_T n = cols(A), r = cols(B);
  if (n == 0 || r == 0) {
    resize(sp, Y, {n, r});
    zero_fill(Y);
    return;
  }
  lusolve(sp, A, B, Y, work);
}

void lusolve(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B, emxArray_real_T* Y,
             LuWork& work) {
  const int32_T n = rows(A), r = cols(B);
  // The buffers must have order n before the copy and the factorisation write to them.
  work.reserve(sp, n);
  std::memcpy(work.lu->data, A->data, sizeof(real_T) * static_cast<size_t>(numel(A)));
  lu_factor(sp, n, work.lu->data, work.ipiv->data, work.ipiv64->data);
  resize(sp, Y, {n, r});
  std::memcpy(Y->data, B->data, sizeof(real_T) * static_cast<size_t>(n) * static_cast<size_t>(r));
  lu_solve(n, r, work.lu->data, work.ipiv->data, Y->data);
}

void eye(const emlrtStack* sp, real_T n, emxArray_real_T* I) {
  const int32_T k = static_cast<int32_T>(n);
  resize(sp, I, {k, k});
  zero_fill(I);
  // Diagonal elements lie k + 1 apart, at 0, 4 and 8 for k = 3.
  for (int32_T i = 0; i < k; ++i) I->data[i + k * i] = 1.0;
}

}  // namespace ariw
