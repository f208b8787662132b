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
  if (delta < 0.0) error_domain(sp, "log");
  const int32_T n = rows(w.M.get());
  if (n != cols(w.M.get())) error_square(sp);
  real_T tau = 0.0;
  for (int32_T i = 0; i < n; ++i) tau += w.M->data[i + n * i];
  return nu * 0.5 * muDoubleScalarLog(delta) - 0.5 * tau;
}

}  // namespace ariw
