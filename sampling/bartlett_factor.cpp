/*
 * Builds the upper-triangular factor in two steps, diagonal then strict upper part, once for
 * resizable arrays with host checks and once for dense storage. The diagonal step must run first:
 * it zeroes the whole matrix and would wipe normals already placed.
 */
#include "sampling/bartlett_factor.h"

#include "linalg/dims.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"
#include "sampling/itriu.h"

namespace ariw {

namespace {

// k-by-k zeros with the roots of c on the diagonal, after the scan.
void fill_diagonal(const real_T* c, int32_T k, real_T* a) {
  const ptrdiff_t kk = static_cast<ptrdiff_t>(k) * k;
  for (ptrdiff_t q = 0; q < kk; ++q) a[q] = 0.0;
  for (int32_T r = 0; r < k; ++r) a[r + static_cast<ptrdiff_t>(k) * r] = muDoubleScalarSqrt(c[r]);
}

}  // namespace

void bartlett_diagonal(const emlrtStack* sp, const real_T* c, int32_T k, emxArray_real_T* a,
                       const source_location& loc) {
  check_loop_bound(sp, k, loc);
  for (int32_T r = 0; r < k; ++r)
    if (c[r] < 0.0) error_domain(sp, "sqrt", loc);
  resize(sp, a, {k, k}, loc);
  fill_diagonal(c, k, a->data);
}

void bartlett_diagonal(const emlrtStack* sp, const real_T* c, int32_T n, real_T* a, const source_location& loc) {
  for (int32_T r = 0; r < n; ++r)
    if (c[r] < 0.0) error_domain(sp, "sqrt", loc);
  fill_diagonal(c, n, a);
}

// q runs through z while the columns go left to right: for n = 3, z[0], z[1] and z[2] land in
// a[3], a[6] and a[7].
void bartlett_upper(int32_T n, const real_T* z, real_T* a) {
  int32_T q = 0;
  for (int32_T col = 1; col < n; ++col)
    for (int32_T r = 0; r < col; ++r) a[r + static_cast<ptrdiff_t>(n) * col] = z[q++];
}

void bartlett_upper(const emlrtStack* sp, int32_T n, const real_T* z, int32_T nz, emxArray_real_T* a,
                    emxArray_real_T* d, const source_location& loc) {
  itriu(sp, static_cast<real_T>(n), d);
  const int32_T m = numel(d);
  const int32_T kk = numel(a);
  // Positions are all checked before the size check and before any write, so no z value is placed
  // when either check raises.
  for (int32_T q = 0; q < m; ++q) emlrtDynamicBoundsCheckR2012b(static_cast<int32_T>(d->data[q]), 1, kk, "a", sp, loc);
  emlrtSizeEqCheck1DR2012b(nz, m, sp, loc);
  for (int32_T q = 0; q < m; ++q) a->data[static_cast<int32_T>(d->data[q]) - 1] = z[q];
}

}  // namespace ariw
