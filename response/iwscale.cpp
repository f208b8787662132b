/*
 * Forms the scale in two stages: the product A*Sigma*A' is left in the caller's working arrays,
 * then one elementwise pass adds C and applies the factor.
 */
#include "response/iwscale.h"

#include "linalg/dims.h"
#include "linalg/mtimes.h"

namespace ariw {

void iwscale(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* C, real_T nu, real_T n,
             const emxArray_real_T* Sigma, emxArray_real_T* Sinv, IwscaleWork& work) {
  mtimes(sp, A, Sigma, work.AS);
  transpose(sp, A, work.At);
  mtimes(sp, work.AS, work.At, work.P);
  const emxArray_real_T* P = work.P;
  const int32_T ps[2] = {rows(P), cols(P)}, cs[2] = {rows(C), cols(C)};
  emlrtSizeEqCheckNDR2012b(ps, cs, 2, sp);
  // With nu = 10 and n = 3 the factor is 6; at nu = n + 1 it is zero.
  const real_T f = (nu - n) - 1.0;
  resize(sp, Sinv, {ps[0], ps[1]});
  const int32_T k = numel(P);
  for (int32_T q = 0; q < k; ++q) Sinv->data[q] = (P->data[q] + C->data[q]) * f;
}

}  // namespace ariw
