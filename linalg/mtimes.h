// General matrix product P = A*B. Transposed operands are formed explicitly by
// the caller (transpose); a one-by-one operand is never a scalar multiplier.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {

// Inner extents must agree: "Coder:toolbox:mtimes_noDynamicScalarExpansion"
// when A or B is one-by-one, otherwise "Coder:MATLAB:innerdim".
void check_inner_dims(const emlrtStack* sp, int32_T aRows, int32_T aCols, int32_T bRows, int32_T bCols,
                      const source_location& loc = ARIW_HERE);

// P (m-by-n) = A (m-by-k) * B (k-by-n) through gemm, after the checks.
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

// The product on dense column-major storage (leading dimensions m, k, m;
// P must not overlap A or B). When k is 1, or m and k are small orders, our
// own loops: P(i,j) accumulates A(i,l)*B(l,j) from 0 in increasing l.
// Otherwise P is zeroed and dgemm('N','N', alpha 1, beta 0) fills it.
void gemm(int32_T m, int32_T n, int32_T k, const real_T* A, const real_T* B, real_T* P);

// x(1)*y(1) + ... + x(n)*y(n), accumulated from 0 in increasing index: our
// own loop for small n, BLAS ddot above.
real_T dot(int32_T n, const real_T* x, const real_T* y);

// The two paths gemm and dot choose between, callable on their own so that
// tests and benchmarks can compare them at any order.
void gemm_small(int32_T m, int32_T n, int32_T k, const real_T* A, const real_T* B, real_T* P);
void gemm_blas(int32_T m, int32_T n, int32_T k, const real_T* A, const real_T* B, real_T* P);
real_T dot_small(int32_T n, const real_T* x, const real_T* y);

// trace(A*B) for n-by-n A and B, exactly the sum from 0 in index order of
// the diagonal of gemm(A, B): small orders compute only that diagonal;
// larger ones the whole product into scratch (n*n elements).
real_T trace_of_product(int32_T n, const real_T* A, const real_T* B, real_T* scratch);

// At (n-by-m) = A' for A m-by-n on dense storage.
inline void transpose(int32_T m, int32_T n, const real_T* A, real_T* At) {
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < m; ++i) At[j + static_cast<ptrdiff_t>(n) * i] = A[i + static_cast<ptrdiff_t>(m) * j];
}

}  // namespace ariw
