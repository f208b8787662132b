// The impulse and Sigma_1. The impulse is column nirf of chol(vcvvol,
// 'lower')*Q, vcvvol the covariance of vech of the step from SIG0; it is
// added once, to the conditional mean of vech(Sigma_1) given sig0.
#include "linalg/chol.h"
#include "linalg/diag.h"
#include "linalg/dims.h"
#include "linalg/elementwise.h"
#include "linalg/mtimes.h"
#include "linalg/reshape.h"
#include "response/LAAD.h"
#include "response/model.h"
#include "response/vcvcalc.h"
#include "response/vec.h"
#include "runtime/checks.h"

namespace ariw {

void impulse(const emlrtStack* sp, const ResponseInputs& in, const ResponseSizes& sz, ResponseWork& w) {
  // The impulse selector.
  assertValidSizeArg(sp, sz.m);  // n of 65536 or more gives m beyond 32 bits
  const int32_T mi = static_cast<int32_T>(sz.m);
  resize(sp, w.selector.get(), {mi});
  zero_fill(w.selector.get());
  if (in.nirf > 0.0) {
    const int32_T q = whole_int32(sp, in.nirf, "nirf");
    emlrtDynamicBoundsCheckR2012b(q, 1, mi, "selector", sp);
    w.selector->data[q - 1] = 1.0;
  }

  // Impulse covariance: vcvvol of the step from SIG0, its lower Cholesky
  // factor and the rotation.
  iwscale(sp, in.A, in.C, in.nu, sz.dn, in.SIG0, w.Sinv1, w.scale);
  vcvcalc(sp, w.Sinv1, in.nu, sz.dn, w.vcvvol);
  chol(sp, w.vcvvol, w.cholvcv, Triangle::Lower);
  mtimes(sp, w.cholvcv, in.Q, w.impact);

  // sig1 = (vech(C) + LAAD*sig0) + impact*selector, then Sigma_1.
  LAAD(sp, in.L, in.A, in.D, w.laad);
  const int32_T cs[2] = {rows(in.C), cols(in.C)};
  const int32_T allPositions[2] = {1, numel(in.C)};
  indexShapeCheck(sp, cs, allPositions);
  vec(sp, in.C, w.cvec);
  mtimes(sp, in.L, w.cvec, w.vechC);
  mtimes(sp, w.laad, in.sig0, w.Ls);
  emlrtDimSizeEqCheckR2012b(1, cols(w.Ls.get()), sp);
  plus_vectors(sp, w.vechC->data, rows(w.vechC.get()), w.Ls->data, rows(w.Ls.get()), w.sum1);
  mtimes(sp, w.impact, w.selector, w.Is);
  plus_vectors(sp, w.sum1->data, numel(w.sum1.get()), w.Is->data, rows(w.Is.get()), w.sig1);
  mtimes(sp, in.D, w.sig1, w.Dsig);
  reshape(sp, w.Dsig, sz.dn, sz.dn, w.SIG1);
  diag(sp, w.SIG1, w.logSIG1diag);
  b_log(sp, w.logSIG1diag);
}

}  // namespace ariw
