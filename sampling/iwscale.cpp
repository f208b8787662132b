/*
 * Forms the transition scale by two general products or, for a finite diagonal A, by scaling the
 * entries of Sigma directly. In the array form the work record carries A' and the product between
 * calls: iwscale_product must run first, since it leaves P and checks C against it, and
 * iwscale_from_product then reads C by P's element count without checking again.
 */
#include "sampling/iwscale.h"

#include <cmath>

#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "linalg/small_order.h"

namespace ariw {

IwscaleWork::IwscaleWork(const emlrtStack* sp, const emxArray_real_T* A) : At(sp, 2), AS(sp, 2), P(sp, 2) {
  transpose(sp, A, At);
}

void iwscale_product(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* C,
                     const emxArray_real_T* Sigma, IwscaleWork& work) {
  mtimes(sp, A, Sigma, work.AS);
  mtimes(sp, work.AS, work.At, work.P);
  const emxArray_real_T* P = work.P;
  const int32_T cs[2] = {rows(C), cols(C)}, ps[2] = {rows(P), cols(P)};
  emlrtSizeEqCheckNDR2012b(cs, ps, 2, sp);
}

void iwscale_from_product(const emlrtStack* sp, const emxArray_real_T* C, real_T nu, real_T n,
                          const IwscaleWork& work, emxArray_real_T* Sinv) {
  const emxArray_real_T* P = work.P;
  // For nu = 10 and n = 3, f is 6.
  const real_T f = (nu - n) - 1.0;
  resize(sp, Sinv, {rows(P), cols(P)});
  iwscale_entries(numel(P), P->data, C->data, f, Sinv->data);
}

void iwscale(int32_T n, const real_T* A, const real_T* At, const real_T* C, real_T nu, const real_T* Sigma,
             real_T* AS, real_T* P, real_T* Sinv) {
  gemm(n, n, n, A, Sigma, AS);
  gemm(n, n, n, AS, At, P);
  iwscale_entries(n * n, P, C, (nu - static_cast<real_T>(n)) - 1.0, Sinv);
}

bool finite_diagonal(int32_T n, const real_T* A) {
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < n; ++i) {
      const real_T a = A[i + static_cast<ptrdiff_t>(n) * j];
      // A NaN off the diagonal compares unequal to 0 and so is rejected too.
      if (i == j ? !std::isfinite(a) : a != 0.0) return false;
    }
  return true;
}

namespace {

template <class I>
bool diagonal_loops(I n_, const real_T* A, const real_T* C, real_T f, const real_T* Sigma, real_T* AS,
                    real_T* Sinv) {
  const int32_T n = n_;
  bool finite = true;
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < n; ++i) {
      // i * (n + 1) steps down the diagonal: with n = 3, i = 2 reads A[8].
      const real_T v = 0.0 + A[i * (n + 1)] * Sigma[i + n * j];
      AS[i + n * j] = v;
      finite = finite && std::isfinite(v);
    }
  // The whole of AS is tested before Sinv is written, because in the general product one
  // non-finite entry spreads along its row through the zeros of A'. Only scratch has changed here.
  if (!finite) return false;
  for (int32_T j = 0; j < n; ++j) {
    const real_T ajj = A[j * (n + 1)];
    // For n = 1, A = 2, Sigma = 3, C = 1 and f = 6, AS is 6 and the result (6*2 + 1)*6 = 78.
    for (int32_T i = 0; i < n; ++i) Sinv[i + n * j] = ((0.0 + AS[i + n * j] * ajj) + C[i + n * j]) * f;
  }
  return true;
}

}  // namespace

bool iwscale_diagonal(int32_T n, const real_T* A, const real_T* C, real_T nu, const real_T* Sigma, real_T* AS,
                      real_T* Sinv) {
  const real_T f = (nu - static_cast<real_T>(n)) - 1.0;
  return with_order(n, [&](auto o) { return diagonal_loops(o, A, C, f, Sigma, AS, Sinv); });
}

void iwscale(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* C, real_T nu, real_T n,
             const emxArray_real_T* Sigma, emxArray_real_T* Sinv, IwscaleWork& work) {
  iwscale_product(sp, A, C, Sigma, work);
  iwscale_from_product(sp, C, nu, n, work, Sinv);
}

}  // namespace ariw
