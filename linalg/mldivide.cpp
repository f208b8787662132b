#include "linalg/mldivide.h"

#include <cstring>

#include "linalg/blas_lapack.h"
#include "linalg/dims.h"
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
  resize_like(sp, work.lu.get(), A);
  std::memcpy(work.lu->data, A->data, sizeof(real_T) * static_cast<size_t>(numel(A)));
  xgetrf(sp, n, n, work.lu->data, n, work.ipiv, work.ipiv64);
  resize(sp, Y, {n, r});
  std::memcpy(Y->data, B->data, sizeof(real_T) * static_cast<size_t>(n) * static_cast<size_t>(r));
  for (int32_T i = 0; i + 1 < n; ++i) {
    int32_T p = work.ipiv->data[i] - 1;
    if (p != i) {
      for (int32_T j = 0; j < r; ++j) {
        real_T t = Y->data[i + n * j];
        Y->data[i + n * j] = Y->data[p + n * j];
        Y->data[p + n * j] = t;
      }
    }
  }
  if (n == 0 || r == 0) return;
  const double one = 1.0;
  blas_int n_ = n, r_ = r;
  dtrsm_("L", "L", "N", "U", &n_, &r_, &one, work.lu->data, &n_, Y->data, &n_);
  dtrsm_("L", "U", "N", "N", &n_, &r_, &one, work.lu->data, &n_, Y->data, &n_);
}

void eye(const emlrtStack* sp, real_T n, emxArray_real_T* I) {
  const int32_T k = static_cast<int32_T>(n);
  resize(sp, I, {k, k});
  zero_fill(I);
  for (int32_T i = 0; i < k; ++i) I->data[i + k * i] = 1.0;
}

}  // namespace ariw
