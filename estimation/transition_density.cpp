/*
 * Adds up the log inverse Wishart density of each covariance in the path given its predecessor.
 * Inverses and log determinants of the path come from the caller, so only the transition scale is
 * factored here.
 */
#include "estimation/transition_density.h"

#include <cmath>
#include <limits>

#include "estimation/dense.h"

namespace ariw {
namespace estimation {

double transition_log_density(const Params& P, const double* path, const double* inverse, const double* logdet,
                              int32_t n, int32_t T, std::vector<double>& work) {
  const size_t nn = static_cast<size_t>(n) * n;
  if (work.size() < 2 * nn) work.resize(2 * nn);
  double* psi = work.data();
  double* L = psi + nn;
  const double nu = P.nu, k = nu - n - 1;
  const double constant = -0.5 * nu * n * xlog(2.0) - log_multigamma(0.5 * nu, n);
  double s = 0.0;
  // The first slice has no predecessor and adds no term, so T = 1 gives 0.
  for (int32_t t = 1; t < T; ++t) {
    const double* S = path + nn * (t - 1);
    const double* Xi = inverse + nn * t;
    double tr = 0.0;
    for (int32_t b = 0; b < n; ++b)
      for (int32_t a = 0; a < n; ++a) {
        double v = k * (P.C[a + b * n] + P.a[a] * P.a[b] * S[a + b * n]);
        psi[a + b * n] = v;
        // Both matrices being symmetric, this elementwise sum equals the trace of their product.
        tr += v * Xi[a + b * n];
      }
    if (!chol_lower(psi, L, n)) return -std::numeric_limits<double>::infinity();
    s += 0.5 * nu * chol_logdet(L, n) - 0.5 * (nu + n + 1) * logdet[t] - 0.5 * tr + constant;
  }
  return s;
}

}  // namespace estimation
}  // namespace ariw
