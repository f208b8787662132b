#include "sampling/iwscale.h"

#include "linalg/dims.h"
#include "linalg/mtimes.h"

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

void iwscale(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* C, real_T nu, real_T n,
             const emxArray_real_T* Sigma, emxArray_real_T* Sinv, IwscaleWork& work) {
  iwscale_product(sp, A, C, Sigma, work);
  iwscale_from_product(sp, C, nu, n, work, Sinv);
}

}  // namespace ariw
