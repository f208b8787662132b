/*
 * Turns a scale and an innovation into the next covariance; chol runs first, so a failed
 * factorisation leaves out unwritten.
 */
#include "response/iwstep.h"

#include "linalg/chol.h"
#include "linalg/mtimes.h"

namespace ariw {

void iwstep(const emlrtStack* sp, const emxArray_real_T* Sinv, const emxArray_real_T* W, emxArray_real_T* out,
            IwstepWork& work) {
  chol(sp, Sinv, work.R, Triangle::Lower);
  mtimes(sp, work.R, W, work.T);
  transpose(sp, work.R, work.Rt);
  mtimes(sp, work.T, work.Rt, out);
}

}  // namespace ariw
