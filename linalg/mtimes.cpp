// P = A*B: small orders (and the rank-one case) by our own loops, the rest
// by BLAS dgemm.
#include "linalg/mtimes.h"

#include "linalg/blas_lapack.h"
#include "linalg/dims.h"
#include "linalg/small_order.h"
#include "linalg/xdot.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

namespace {

// Column by column; within a column, l outer and i inner, so that every
// element still sums its terms from 0 in increasing l (the inner loop runs
// over independent elements and may be vectorised without changing a bit).
template <class M, class K, class N>
void gemm_loops(M m_, K k_, N n_, const real_T* __restrict A, const real_T* __restrict B,
                real_T* __restrict P) {
  // Extents arrive as plain integers or as Order types, and both become int32_T here, so one body
  // serves every instantiation.
  const int32_T m = m_, k = k_, n = n_;
  for (int32_T j = 0; j < n; ++j) {
    real_T* p = P + static_cast<ptrdiff_t>(m) * j;
    const real_T* b = B + static_cast<ptrdiff_t>(k) * j;
    // Clearing the column first makes k = 0 give a column of zeros.
    for (int32_T i = 0; i < m; ++i) p[i] = 0.0;
    for (int32_T l = 0; l < k; ++l) {
      const real_T blj = b[l];
      const real_T* a = A + static_cast<ptrdiff_t>(m) * l;
      for (int32_T i = 0; i < m; ++i) p[i] += a[i] * blj;
    }
  }
}

}  // namespace

// Agreement is tested first, so 1-by-1 times 1-by-4 passes as an ordinary product, while 1-by-1
// times 3-by-2 raises the scalar expansion error and 2-by-3 times 2-by-2 the inner dimension
// error.
void check_inner_dims(const emlrtStack* sp, int32_T aRows, int32_T aCols, int32_T bRows, int32_T bCols,
                      const source_location& loc) {
  if (aCols == bRows) return;
  if ((aRows == 1 && aCols == 1) || (bRows == 1 && bCols == 1)) error_no_scalar_expansion(sp, loc);
  error_innerdim(sp, loc);
}

void xgemm(int32_T m, int32_T n, int32_T k, const real_T* A, int32_T lda, const real_T* B, int32_T ldb,
           real_T* P, int32_T ldp) {
  // P is left as it was here, so a caller that needs zeros for k = 0 must write them beforehand,
  // as gemm_blas does.
  if (m < 1 || n < 1 || k < 1) return;
  const char t = 'N';
  const double one = 1.0, zero = 0.0;
  blas_int m_ = m, n_ = n, k_ = k, lda_ = lda, ldb_ = ldb, ldp_ = ldp;
  ariw_dgemm(&t, &t, &m_, &n_, &k_, &one, A, &lda_, B, &ldb_, &zero, P, &ldp_);
}

void b_xgemm(int32_T m, int32_T k, const real_T* A, int32_T lda, const real_T* x, int32_T ldx, real_T* y,
             int32_T ldy) {
  xgemm(m, 1, k, A, lda, x, ldx, y, ldy);
}

// Each branch runs gemm_loops and forms the same sums; they differ only in how the extents are
// passed to it. The order of the tests matters: k == 1 goes first, and the all-equal case must
// precede m == k, which would otherwise catch it. A 3-by-3 times 3-by-5 product takes the m == k
// branch and leaves n a plain integer.
void gemm_small(int32_T m, int32_T n, int32_T k, const real_T* A, const real_T* B, real_T* P) {
  if (m < 1 || n < 1) return;
  if (k == 1) {
    gemm_loops(m, Order<1>{}, n, A, B, P);
  } else if (m == k && k == n) {
    with_order(m, [&](auto o) { gemm_loops(o, o, o, A, B, P); });
  } else if (m == k) {
    with_order(m, [&](auto o) { gemm_loops(o, o, n, A, B, P); });
  } else if (m == 1) {
    with_order(k, [&](auto o) { gemm_loops(Order<1>{}, o, n, A, B, P); });
  } else {
    gemm_loops(m, k, n, A, B, P);
  }
}

void gemm_blas(int32_T m, int32_T n, int32_T k, const real_T* A, const real_T* B, real_T* P) {
  if (m < 1 || n < 1) return;
  const ptrdiff_t count = static_cast<ptrdiff_t>(m) * n;
  // Covers k = 0, where xgemm returns without writing and the product is all zeros.
  for (ptrdiff_t q = 0; q < count; ++q) P[q] = 0.0;
  xgemm(m, n, k, A, m, B, k, P, m);
}

void gemm(int32_T m, int32_T n, int32_T k, const real_T* A, const real_T* B, real_T* P) {
  // n is not considered: with small m and k, a product of many columns still runs in the loops.
  if (k == 1 || (small_order(m) && small_order(k))) {
    gemm_small(m, n, k, A, B, P);
  } else {
    gemm_blas(m, n, k, A, B, P);
  }
}

real_T dot_small(int32_T n, const real_T* x, const real_T* y) {
  real_T s = 0.0;
  for (int32_T i = 0; i < n; ++i) s += x[i] * y[i];
  return s;
}

real_T dot(int32_T n, const real_T* x, const real_T* y) { return small_order(n) ? dot_small(n, x, y) : xdot(n, x, y); }

real_T trace_of_product(int32_T n, const real_T* A, const real_T* B, real_T* scratch) {
  real_T tau = 0.0;
  if (small_order(n)) {
    // Element (i,i) of gemm_loops: A(i,l)*B(l,i) summed from 0 in increasing l.
    for (int32_T i = 0; i < n; ++i) {
      real_T s = 0.0;
      for (int32_T l = 0; l < n; ++l) s += A[i + static_cast<ptrdiff_t>(n) * l] * B[l + static_cast<ptrdiff_t>(n) * i];
      // Each diagonal element is finished in s before it joins tau; one running sum over both
      // loops could round differently from adding up a formed diagonal.
      tau += s;
    }
    return tau;
  }
  gemm(n, n, n, A, B, scratch);
  for (int32_T i = 0; i < n; ++i) tau += scratch[i + static_cast<ptrdiff_t>(n) * i];
  return tau;
}

void mtimes(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B, emxArray_real_T* P,
            const source_location& loc) {
  const int32_T m = rows(A), k = cols(A), n = cols(B);
  check_inner_dims(sp, m, k, rows(B), n, loc);
  // A one-dimensional P keeps its single dimension and gets m elements, so B may then have at most
  // one column, as gemm writes m*n values.
  if (P->numDimensions == 1) {
    resize(sp, P, {m}, loc);
  } else {
    resize(sp, P, {m, n}, loc);
  }
  if (k == 1) check_loop_bound(sp, m, loc);
  gemm(m, n, k, A->data, B->data, P->data);
}

void transpose(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* At) {
  const int32_T m = rows(A), n = cols(A);
  resize(sp, At, {n, m});
  if (m == 0) return;  // an empty array may still have an extent near 2^31: no pass over it
  transpose(m, n, A->data, At->data);
}

}  // namespace ariw
