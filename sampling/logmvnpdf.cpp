#include "linalg/det.h"
#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "linalg/xdot.h"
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
  real_T q;
  if (rc == 1 || k == 1) {
    q = 0.0;
    for (int32_T i = 0; i < rc; ++i) q += w.r->data[i] * w.d->data[i];
  } else {
    q = xdot(rc, w.r->data, w.d->data);
  }

  const real_T n = static_cast<real_T>(rows(Sigma));
  return -n * 0.5 * 1.8378770664093453 - muDoubleScalarLog(delta) * 0.5 - 0.5 * q;
}

}  // namespace ariw
