/*
 * Maps and sums arrays by one linear index, so the shape of the input does not matter. The
 * in-place functions share one loop, and log and square root first pass a separate scan for
 * negative elements. Both sums share one sequential reduction.
 */
#include "linalg/elementwise.h"

#include "runtime/checks.h"
#include "runtime/error_catalogue.h"

namespace ariw {

namespace {
// F is a template argument, so each function gets its own loop with the call fixed at compile
// time.
template <real_T (*F)(real_T)>
void apply(const emlrtStack* sp, emxArray_real_T* x) {
  const int32_T n = numel(x);
  check_loop_bound(sp, n);
  for (int32_T i = 0; i < n; ++i) x->data[i] = F(x->data[i]);
}

// The domain error names the kernel that scans (b_log, b_sqrt): `loc`.
void scan_domain(const emlrtStack* sp, const emxArray_real_T* x, const char* fn, const source_location& loc) {
  const int32_T n = numel(x);
  check_loop_bound(sp, n, loc);
  for (int32_T i = 0; i < n; ++i)
    if (x->data[i] < 0.0) error_domain(sp, fn, loc);
}

real_T sum_in_order(const emlrtStack* sp, const emxArray_real_T* x) {
  const int32_T n = numel(x);
  if (n == 0) return 0.0;
  check_loop_bound(sp, n);
  // Starting from the first element rather than 0.0 keeps the sign of a sum of negative zeros.
  real_T s = x->data[0];
  for (int32_T i = 1; i < n; ++i) s += x->data[i];
  return s;
}
}  // namespace

void b_exp(const emlrtStack* sp, emxArray_real_T* x) { apply<muDoubleScalarExp>(sp, x); }
void c_exp(const emlrtStack* sp, emxArray_real_T* x) { apply<muDoubleScalarExp>(sp, x); }

void b_log(const emlrtStack* sp, emxArray_real_T* x) {
  // The scan must finish before the first write, or an error would leave x partly transformed.
  scan_domain(sp, x, "log", ARIW_HERE);
  apply<muDoubleScalarLog>(sp, x);
}

void b_sqrt(const emlrtStack* sp, emxArray_real_T* x) {
  scan_domain(sp, x, "sqrt", ARIW_HERE);
  apply<muDoubleScalarSqrt>(sp, x);
}

void power(const emlrtStack* sp, const emxArray_real_T* x, emxArray_real_T* y) {
  resize_like(sp, y, x);
  const int32_T n = numel(x);
  for (int32_T i = 0; i < n; ++i) y->data[i] = x->data[i] * x->data[i];
}

real_T sum(const emlrtStack* sp, const emxArray_real_T* x) { return sum_in_order(sp, x); }
real_T b_sum(const emlrtStack* sp, const emxArray_real_T* x) { return sum_in_order(sp, x); }

}  // namespace ariw
