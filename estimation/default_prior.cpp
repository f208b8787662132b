// The default prior (default_prior.h).
#include "estimation/default_prior.h"

#include <cmath>

#include "estimation/scalar_math.h"

namespace ariw {
namespace estimation {

void column_moments(const double* y, int32_t T, int32_t n, double* mean, double* sd) {
  for (int32_t c = 0; c < n; ++c) {
    const double* yc = y + static_cast<size_t>(c) * T;
    double s = 0.0;
    for (int32_t t = 0; t < T; ++t) s += yc[t];
    const double m = s / T;
    double ss = 0.0;
    for (int32_t t = 0; t < T; ++t) ss += (yc[t] - m) * (yc[t] - m);
    mean[c] = m;
    // The divisor is T - 1, so a single observation would divide by zero; its sd is set to 0.
    sd[c] = T > 1 ? std::sqrt(ss / (T - 1)) : 0.0;
  }
}

// Fills one flat vector in a fixed order: coefficient means, coefficient sds, A_beta, C_dof, the C
// matrix, nu_gamma, a second n-by-n matrix and nu0. The S diagonal must be positive, as its roots
// are divisors.
void default_prior(const double* y, const double* x, int32_t T, int32_t n, int32_t p, int32_t lags, const double* S,
                   const Shrinkage& shrink, std::vector<double>& prior) {
  const int32_t k = 1 + p + n, nk = n * k, nn = n * n, q = p - n * lags;
  std::vector<double> mean(n), sy(n), r(n), vague(n);
  column_moments(y, T, n, mean.data(), sy.data());
  for (int32_t i = 0; i < n; ++i) {
    r[i] = std::sqrt(S[i + static_cast<size_t>(i) * n]);
    vague[i] = 10.0 * (std::fabs(mean[i]) + sy[i]);
  }
  prior.assign(static_cast<size_t>(2 * nk + 6 + 2 * nn), 0.0);
  double* cm = prior.data();
  double* sd = cm + nk;
  auto at = [n](int32_t i, int32_t col) { return i + static_cast<size_t>(col) * n; };
  for (int32_t i = 0; i < n; ++i) sd[at(i, 0)] = vague[i];
  for (int32_t l = 1; l <= lags; ++l) {
    // Higher lags are held closer to their mean: tightness 0.2 and decay 1 give 0.2 at lag 1 and
    // 0.1 at lag 2. The ratio r_i / r_j then converts from units of series j to units of series i.
    const double base = shrink.tightness / xpow(l, shrink.decay);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i)
        sd[at(i, 1 + (l - 1) * n + j)] = base * (i == j ? 1.0 : shrink.cross) * (r[i] * (1.0 / r[j]));
  }
  // Only a series' own first lag gets a nonzero mean. Without lags, column 1 + i would be another
  // regressor or part of B.
  if (lags > 0)
    for (int32_t i = 0; i < n; ++i) cm[at(i, 1 + i)] = shrink.own_lag[i];
  for (int32_t c = 0; c < q; ++c) {
    const double* xc = x + static_cast<size_t>(n * lags + c) * T;
    double ss = 0.0;
    for (int32_t t = 0; t < T; ++t) ss += xc[t] * xc[t];
    double rms = std::sqrt(ss / T);
    // An all-zero regressor keeps the vague sd instead of an infinite one.
    if (rms == 0.0) rms = 1.0;
    for (int32_t i = 0; i < n; ++i) sd[at(i, 1 + n * lags + c)] = vague[i] * (1.0 / rms);
  }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) sd[at(i, 1 + p + j)] = 0.1 * sy[i];
  double* v = sd + nk;
  v[0] = 1.0;  // A_beta
  v[1] = 1.0;
  v[2] = n + 2;  // C_dof
  v += 3;
  // Off-diagonal entries stay 0 from the assign above.
  for (int32_t i = 0; i < n; ++i) v[i + static_cast<size_t>(i) * n] = 0.1 * S[i + static_cast<size_t>(i) * n];
  v += nn;
  // Shape 2 and scale 20 centre nu - n - 1 at a mean of 40.
  v[0] = 2.0;  // nu_gamma
  v[1] = 20.0;
  v += 2;
  const double nu0 = n + 4;
  // nu0 - n - 1 is 3 for any n, so this block is 3 S, the scale at which an inverse Wishart with
  // nu0 degrees of freedom has mean S.
  for (int32_t i = 0; i < nn; ++i) v[i] = (nu0 - n - 1) * S[i];
  v[nn] = nu0;
}

}  // namespace estimation
}  // namespace ariw
