// The model the estimator samples, as plain records:
//   y_t = mu + PHI x_t + B log diag(Sigma_t) + chol(Sigma_t) eps_t,   eps_t ~ N(0, I)
//   Sigma_1 ~ IW(nu0, V0),   Sigma_t | Sigma_t-1 ~ IW(nu, (nu - n - 1)(C + A Sigma_t-1 A)),
// A = diag(a), a_i in (0, 1), C positive definite, nu > n + 1, G = [mu, PHI, B].
#pragma once

#include <cstdint>
#include <vector>

namespace ariw {
namespace estimation {

// Priors: vec G ~ N(coef_mean, diag(coef_sd)^2); a_i ~ Beta(A_beta);
// C ~ Wishart(C_dof, C_mean / C_dof); nu - n - 1 ~ Gamma(shape, scale).
struct Prior {
  std::vector<double> coef_mean, coef_sd;  // n-by-k
  double A_beta[2];
  double C_dof;
  std::vector<double> C_mean;  // n-by-n
  double nu_gamma[2];          // shape, scale
  std::vector<double> V0;      // n-by-n, the scale of Sigma_1
  double nu0;
};

struct Data {
  int32_t n, T, p, k;  // k = 1 + p + n columns of G
  const double* y;     // T-by-n
  const double* x;     // T-by-p
};

// One point of the parameter space.
struct Params {
  std::vector<double> a;  // n
  std::vector<double> C;  // n-by-n
  double nu;
  std::vector<double> G;  // n-by-k: [mu, PHI, B]
};

// The sampler's own coordinates of (a, C, nu): all of R^d, d = n + n(n+1)/2 + 1:
// logit a_i; the log-Cholesky factor of the stationary mean
// Sbar = C ./ (1 - a a') (diagonal on the log scale, the lower triangle by
// columns); log(nu - n - 1). Given the path, A and C trade off along
// Sbar held fixed; in these coordinates that ridge is straight.
inline int32_t coordinate_count(int32_t n) { return n + n * (n + 1) / 2 + 1; }

}  // namespace estimation
}  // namespace ariw
