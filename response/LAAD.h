// The conditional mean in half-vectorised coordinates:
//   LAAD = (L*kron(A, A))*D,
// so that vech(A*Sigma*A') = LAAD*vech(Sigma) for symmetric Sigma when L and
// D are the elimination and duplication matrices (not checked).
//
// Errors: those of kron and the products' inner-dimension errors.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

void LAAD(const emlrtStack* sp, const emxArray_real_T* L, const emxArray_real_T* A, const emxArray_real_T* D,
          emxArray_real_T* out);

}  // namespace ariw
