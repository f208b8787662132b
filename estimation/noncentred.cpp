/*
 * Turns a path of covariance matrices into its Bartlett innovations and back, and evaluates the
 * log densities of the innovations and of the observations. Both conversions walk forward from
 * slice 1 and take each scale from path slice t - 1, so under the same parameters one undoes the
 * other up to rounding. Slice 0 of the path is read but not written. The work vectors grow when
 * too small and carry nothing from one call to the next.
 */
#include "estimation/noncentred.h"

#include <cmath>
#include <limits>

#include "estimation/dense.h"

namespace ariw {
namespace estimation {

namespace {

// Psi = k (C + A S A) and its factor L; false when not positive definite.
bool transition_factor(const Params& P, const double* S, int32_t n, double* psi, double* L) {
  return transition_scale(P.a.data(), P.C.data(), P.nu - n - 1, S, n, psi, L);
}

}  // namespace

bool innovations_from_path(const Params& P, const double* path, int32_t n, int32_t T, double* Z,
                           std::vector<double>& work) {
  const size_t nn = static_cast<size_t>(n) * n;
  // One matrix each for psi and L, and three for the scratch of bartlett_factor.
  if (work.size() < 5 * nn) work.resize(5 * nn);
  double *psi = work.data(), *L = psi + nn, *scratch = L + nn;
  for (int32_t t = 1; t < T; ++t) {
    if (!transition_factor(P, path + nn * (t - 1), n, psi, L)) return false;
    if (!bartlett_factor(L, path + nn * t, n, Z + nn * t, scratch)) return false;
  }
  return true;
}

bool path_from_innovations(const Params& P, const double* Z, int32_t n, int32_t T, double* path,
                           std::vector<double>& work) {
  const size_t nn = static_cast<size_t>(n) * n;
  if (work.size() < 3 * nn) work.resize(3 * nn);
  double *psi = work.data(), *L = psi + nn, *H = L + nn;
  for (int32_t t = 1; t < T; ++t) {
    if (!transition_factor(P, path + nn * (t - 1), n, psi, L)) return false;
    // Slice t must be written before the next step, which builds its scale from it; this is how a
    // change of parameters reaches the whole path. After a false return the earlier slices are
    // already replaced.
    bartlett_inverse_product(L, Z + nn * t, n, H, path + nn * t);
  }
  return true;
}

double innovations_log_density(const double* Z, double nu, int32_t n, int32_t T) {
  const size_t nn = static_cast<size_t>(n) * n;
  double constants = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    // Half the degrees of freedom of the i-th chi-square: for nu = 10 and n = 2, h is 5 and then
    // 4.5. These terms are the same at each t, hence the factor T - 1.
    double h = 0.5 * (nu - i);
    constants += -h * xlog(2.0) - xlgamma(h);
  }
  double s = (T - 1) * constants;
  for (int32_t t = 1; t < T; ++t)
    for (int32_t i = 0; i < n; ++i) {
      double z = Z[nn * t + i + i * n], c = z * z, h = 0.5 * (nu - i);
      s += (h - 1.0) * xlog(c) - 0.5 * c;
    }
  return s;
}

double observation_log_density(const Data& data, const double* G, const double* path, std::vector<double>& work) {
  const int32_t n = data.n, T = data.T, p = data.p;
  const size_t nn = static_cast<size_t>(n) * n;
  if (work.size() < nn + 2 * n) work.resize(nn + 2 * n);
  double *L = work.data(), *e = L + nn, *w = e + n;
  const double* B = G + static_cast<size_t>(n) * (1 + p);
  double s = -0.5 * n * T * xlog(2.0 * M_PI);
  for (int32_t t = 0; t < T; ++t) {
    const double* S = path + nn * t;
    // As a log density, -Inf gives such a path probability zero.
    if (!chol_lower(S, L, n)) return -std::numeric_limits<double>::infinity();
    for (int32_t i = 0; i < n; ++i) {
      double v = data.y[t + static_cast<size_t>(i) * T] - G[i];
      for (int32_t j = 0; j < p; ++j) v -= G[i + static_cast<size_t>(n) * (1 + j)] * data.x[t + static_cast<size_t>(j) * T];
      for (int32_t j = 0; j < n; ++j) v -= B[i + j * n] * xlog(S[j + j * n]);
      e[i] = v;
    }
    s += -0.5 * chol_logdet(L, n) - 0.5 * chol_quadratic(L, e, w, n);
  }
  return s;
}

}  // namespace estimation
}  // namespace ariw
