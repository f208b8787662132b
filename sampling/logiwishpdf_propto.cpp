/*
 * Reduces Psi and Xinv to det(Psi) and trace(Psi*Xinv), the two numbers that iw_log_density_propto
 * combines with nu, once for arrays sized at run time and once for dense n-by-n buffers.
 */
#include "linalg/det.h"
#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "runtime/error_catalogue.h"
#include "sampling/log_densities.h"

namespace ariw {

real_T logiwishpdf_propto(const emlrtStack* sp, const emxArray_real_T* Psi, real_T nu,
                          const emxArray_real_T* Xinv, DensityWork& w) {
  const real_T delta = det(sp, Psi, w.lu);
  mtimes(sp, Psi, Xinv, w.M);
  // Tested after the product, so an error raised by mtimes comes first; a NaN determinant passes.
  if (delta < 0.0) error_domain(sp, "log");
  const int32_T n = rows(w.M.get());
  if (n != cols(w.M.get())) error_square(sp);
  real_T tau = 0.0;
  for (int32_T i = 0; i < n; ++i) tau += w.M->data[i + n * i];
  return iw_log_density_propto(nu, delta, tau);
}

real_T logiwishpdf_propto(const emlrtStack* sp, int32_T n, const real_T* Psi, real_T nu, const real_T* Xinv,
                          LuWork& lu, real_T* scratch) {
  const real_T delta = det(sp, n, Psi, lu);
  const real_T tau = trace_of_product(n, Psi, Xinv, scratch);
  if (delta < 0.0) error_domain(sp, "log");
  return iw_log_density_propto(nu, delta, tau);
}

}  // namespace ariw
