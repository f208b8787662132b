/*
 * Evaluates a multivariate normal log density from the deviation d = x - m, det(Sigma) and the
 * quadratic form d'*Sigmainv*d. Sigmainv is used as supplied and is not compared with Sigma.
 */
#include "linalg/det.h"
#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "runtime/checks.h"
#include "runtime/error_catalogue.h"
#include "sampling/log_densities.h"

namespace ariw {

real_T logmvnpdf(const emlrtStack* sp, const emxArray_real_T* x, const emxArray_real_T* m,
                 const emxArray_real_T* Sigma, const emxArray_real_T* Sigmainv, DensityWork& w) {
  const int32_T k = numel(x);
  emlrtSizeEqCheck1DR2012b(k, numel(m), sp);
  resize(sp, w.d.get(), {k});
  check_loop_bound(sp, k);
  for (int32_T i = 0; i < k; ++i) w.d->data[i] = x->data[i] - m->data[i];

  const real_T delta = det(sp, Sigma, w.lu);

  // r = d' * Sigmainv, d' read as a 1-by-k row.
  RealView dt(w.d->data, {1, k});
  mtimes(sp, dt, Sigmainv, w.r);

  if (delta < 0.0) error_domain(sp, "log");

  const int32_T rc = cols(w.r.get());
  check_inner_dims(sp, 1, rc, k, 1);
  const real_T q = dot(rc, w.r->data, w.d->data);

  // The dimension passed on is the row count of Sigma, not the length of x.
  return mvn_log_density(static_cast<real_T>(rows(Sigma)), delta, q);
}

real_T logmvnpdf(const emlrtStack* sp, int32_T n, const real_T* x, const real_T* m, const real_T* Sigma,
                 const real_T* Sigmainv, LuWork& lu, real_T* scratch) {
  // scratch needs 2*n elements: d takes the first n and r the next n, so gemm writes r without
  // overwriting d.
  real_T* d = scratch;
  real_T* r = scratch + n;
  for (int32_T i = 0; i < n; ++i) d[i] = x[i] - m[i];
  const real_T delta = det(sp, n, Sigma, lu);
  gemm(1, n, n, d, Sigmainv, r);
  if (delta < 0.0) error_domain(sp, "log");
  return mvn_log_density(static_cast<real_T>(n), delta, dot(n, r, d));
}

}  // namespace ariw
