/*
 * Forms the product from left to right through two temporaries; a 3-by-3 A makes K2 9-by-9.
 */
#include "response/LAAD.h"

#include "linalg/kron.h"
#include "linalg/mtimes.h"

namespace ariw {

void LAAD(const emlrtStack* sp, const emxArray_real_T* L, const emxArray_real_T* A, const emxArray_real_T* D,
          emxArray_real_T* out) {
  RealArray K2(sp, 2), LK(sp, 2);
  kron(sp, A, A, K2);
  mtimes(sp, L, K2, LK);
  mtimes(sp, LK, D, out);
}

}  // namespace ariw
