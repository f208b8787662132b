/*
 * Reads a matrix's diagonal into a column, or spreads a vector along the diagonal of a square
 * matrix.
 */
#include "linalg/diag.h"

#include "linalg/dims.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

void diag(const emlrtStack* sp, const emxArray_real_T* A, emxArray_real_T* d) {
  const int32_T r = rows(A), c = cols(A);
  if (r == 1 && c == 1) {
    resize(sp, d, {1});
    d->data[0] = A->data[0];
    return;
  }
  if ((r == 1) != (c == 1)) error_diag_vector(sp);
  if (c < 1) {
    resize(sp, d, {0});
    return;
  }
  const int32_T k = r < c ? r : c;
  resize(sp, d, {k});
  check_loop_bound(sp, k);
  // In column-major storage the next diagonal element is r + 1 places on: offsets 0 and 3 for a
  // 2-by-3 A.
  for (int32_T i = 0; i < k; ++i) d->data[i] = A->data[i * (r + 1)];
}

void b_diag(const emlrtStack* sp, const emxArray_real_T* v, emxArray_real_T* D) {
  const int32_T n = numel(v);
  resize(sp, D, {n, n});
  // Only the diagonal is written below, so the other entries get their zeros here.
  zero_fill(D);
  check_loop_bound(sp, n);
  for (int32_T i = 0; i < n; ++i) D->data[i + n * i] = v->data[i];
}

}  // namespace ariw
