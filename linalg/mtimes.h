// General matrix product P = A*B. Transposed operands are formed explicitly by
// the caller (transpose); a one-by-one operand is never a scalar multiplier.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// Inner extents must agree: "Coder:toolbox:mtimes_noDynamicScalarExpansion"
// when A or B is one-by-one, otherwise "Coder:MATLAB:innerdim".
void check_inner_dims(const emlrtStack* sp, int32_T aRows, int32_T aCols, int32_T bRows, int32_T bCols,
                      const source_location& loc = ARIW_HERE);

// P (m-by-n) = A (m-by-k) * B (k-by-n). Inner extent 1: a plain loop
// accumulating from 0; otherwise zeros and, when every extent is at least 1,
// dgemm('N','N', alpha 1, beta 0).
void mtimes(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B, emxArray_real_T* P,
            const source_location& loc = ARIW_HERE);

// The BLAS call of the general branch; returns without calling BLAS when a
// size is below 1. b_xgemm is the form for a right operand of one column.
void xgemm(int32_T m, int32_T n, int32_T k, const real_T* A, int32_T lda, const real_T* B, int32_T ldb,
           real_T* P, int32_T ldp);
void b_xgemm(int32_T m, int32_T k, const real_T* A, int32_T lda, const real_T* x, int32_T ldx, real_T* y,
             int32_T ldy);

// At = A' (explicit copy).
void transpose(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* At);

}  // namespace ariw
