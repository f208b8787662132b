/*
 * Builds arrays by repeating a matrix down rows, across columns or over pages. Each public form
 * validates its counts, resizes the result and then calls tile, which relies on that size because
 * it writes straight through the output pointer. The vector forms repeat in one direction;
 * c_repmat takes three counts and checks them in stages before casting.
 */
#include "linalg/repmat.h"

#include <cmath>

#include "linalg/dims.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

namespace {

// A negative whole number such as -3 passes, while 2.5 fails; the range limits make the later cast
// to int32_T well defined.
bool valid_count(real_T x) {
  return !std::isnan(x) && !std::isinf(x) && x == std::floor(x) && x >= -2147483648.0 && x <= 2147483647.0;
}

// Count of a vector form: whole and in range, then not negative.
int32_T vector_count(const emlrtStack* sp, real_T x, const source_location& loc = ARIW_HERE) {
  assertValidSizeArg(sp, x, loc);
  if (x < 0.0) emlrtNonNegativeCheckR2012b(x, "n", sp, loc);
  return static_cast<int32_T>(x);
}

// out(i + a*r, j + b*c, k) = M(i, j) over a < s1, b < s2, k < s3, written in
// the result's own column-major order. The extents of out are already set.
void tile(const emlrtStack* sp, const real_T* M, int32_T r, int32_T c, int32_T s1, int32_T s2, int32_T s3,
          real_T* out, const source_location& loc = ARIW_HERE) {
  if (static_cast<int64_T>(r) * c * s1 * s2 * s3 == 0) return;
  check_loop_bound(sp, s3, loc);
  check_loop_bound(sp, s2, loc);
  check_loop_bound(sp, c, loc);
  check_loop_bound(sp, s1, loc);
  check_loop_bound(sp, r, loc);
  // A 1-by-2 M = [1 2] with s1 = 2 is written as 1, 1, 2, 2, which is the 2-by-2 result column by
  // column.
  for (int32_T k = 0; k < s3; ++k)
    for (int32_T b = 0; b < s2; ++b)
      for (int32_T j = 0; j < c; ++j)
        for (int32_T a = 0; a < s1; ++a)
          for (int32_T i = 0; i < r; ++i) *out++ = M[i + r * j];
}

}  // namespace

void repmat(const emlrtStack* sp, const emxArray_real_T* r, real_T x, emxArray_real_T* out) {
  const int32_T n = vector_count(sp, x);
  const int32_T rr = rows(r), c = cols(r);
  resize(sp, out, {emlrtSizeMulR2012b(rr, n, sp), c});
  tile(sp, r->data, rr, c, n, 1, 1, out->data);
}

void b_repmat(const emlrtStack* sp, const emxArray_real_T* v, real_T x, emxArray_real_T* out) {
  const int32_T n = vector_count(sp, x);
  const int32_T r = rows(v), c = cols(v);
  resize(sp, out, {r, emlrtSizeMulR2012b(c, n, sp)});
  tile(sp, v->data, r, c, 1, n, 1, out->data);
}

void c_repmat(const emlrtStack* sp, const emxArray_real_T* M, const real_T s[3], emxArray_real_T* out) {
  for (int k = 0; k < 3; ++k)
    if (!valid_count(s[k])) error_invalid_size_vector(sp);
  real_T product = 1.0;  // exact: three 32-bit counts fit a double's range
  // A zero or negative count makes the product 0 for good, so {-2, 3, 4} passes the size test and
  // is left to the sign check below.
  for (int k = 0; k < 3; ++k) product = s[k] <= 0.0 ? 0.0 : product * s[k];
  if (product > 2147483647.0) error_pmaxsize(sp);
  for (int k = 0; k < 3; ++k)
    if (s[k] < 0.0) emlrtNonNegativeCheckR2012b(s[k], "n", sp);
  const int32_T r = rows(M), c = cols(M);
  const int32_T s1 = static_cast<int32_T>(s[0]), s2 = static_cast<int32_T>(s[1]), s3 = static_cast<int32_T>(s[2]);
  // Widened to 64 bits so that 100000 * 100000 = 10^10 is compared with the limit before any
  // narrowing.
  const int64_T R = static_cast<int64_T>(r) * s1, C = static_cast<int64_T>(c) * s2;
  if (R > 2147483647 || C > 2147483647) emlrtCallMATLABR2012b(sp, "error", "MATLAB:pmaxsize");
  resize(sp, out, {static_cast<int32_T>(R), static_cast<int32_T>(C), s3});
  tile(sp, M->data, r, c, s1, s2, s3, out->data);
}

}  // namespace ariw
