/*
 * Reduces a path of covariance matrices to the quantities a regression needs, then samples the
 * coefficient matrix from its Gaussian conditional. The inverses and log variances that
 * path_factors writes are inputs of coef_draw, so they must be recomputed whenever the path
 * changes. Both functions carve their scratch out of a vector of the caller's, which they grow but
 * never shrink.
 */
#include "estimation/coef_draw.h"

#include <cmath>

#include "estimation/dense.h"

namespace ariw {
namespace estimation {

bool path_factors(const double* path, int32_t n, int32_t T, double* inverse, double* logvar,
                  double* logdet, std::vector<double>& work) {
  const size_t nn = static_cast<size_t>(n) * n;
  if (work.size() < 2 * nn) work.resize(2 * nn);
  for (int32_t t = 0; t < T; ++t) {
    const double* S = path + nn * t;
    // On failure at t the outputs of earlier t are already written and later ones are not, so none
    // should be used after false.
    if (!chol_lower(S, work.data(), n)) return false;
    chol_inverse(work.data(), inverse + nn * t, work.data() + nn, n);
    logdet[t] = chol_logdet(work.data(), n);
    for (int32_t i = 0; i < n; ++i) logvar[i + static_cast<size_t>(n) * t] = xlog(S[i + i * n]);
  }
  return true;
}

bool coef_draw(const Data& data, const Prior& prior, const double* inverse, const double* logvar,
               RandomStream& rs, double* G, std::vector<double>& work) {
  const int32_t n = data.n, T = data.T, p = data.p, k = data.k, D = n * k;
  const size_t nn = static_cast<size_t>(n) * n, DD = static_cast<size_t>(D) * D;
  if (work.size() < 2 * DD + 3 * static_cast<size_t>(D) + k + n) work.resize(2 * DD + 3 * static_cast<size_t>(D) + k + n);
  double* P = work.data();
  double* L = P + DD;
  double* b = L + DD;
  double* z = b + D;
  double* wt = z + D;   // k
  double* sy = wt + k;  // n
  for (size_t q = 0; q < DD; ++q) P[q] = 0.0;
  // The prior alone starts P and b: an sd of 2 and a mean of 3 put 0.25 on the diagonal and 0.75
  // in b.
  for (int32_t q = 0; q < D; ++q) {
    double prec = 1.0 / (prior.coef_sd[q] * prior.coef_sd[q]);
    P[q + static_cast<size_t>(q) * D] = prec;
    b[q] = prec * prior.coef_mean[q];
  }
  for (int32_t t = 0; t < T; ++t) {
    const double* Si = inverse + nn * t;
    wt[0] = 1.0;
    for (int32_t j = 0; j < p; ++j) wt[1 + j] = data.x[t + static_cast<size_t>(j) * T];
    for (int32_t j = 0; j < n; ++j) wt[1 + p + j] = logvar[j + static_cast<size_t>(n) * t];
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t j = 0; j < n; ++j) s += Si[i + j * n] * data.y[t + static_cast<size_t>(j) * T];
      sy[i] = s;
    }
    // Lower triangle of the blocks (c2 >= c1) only; chol_lower reads no more.
    for (int32_t c1 = 0; c1 < k; ++c1) {
      for (int32_t i = 0; i < n; ++i) b[c1 * n + i] += wt[c1] * sy[i];
      for (int32_t c2 = c1; c2 < k; ++c2) {
        double ww = wt[c1] * wt[c2];
        // Block (c2, c1) starts at row c2 n and column c1 n: with n = 2, c1 = 0 and c2 = 1 it
        // covers rows 2-3 of columns 0-1.
        for (int32_t j = 0; j < n; ++j)
          for (int32_t i = 0; i < n; ++i)
            P[(c2 * n + i) + static_cast<size_t>(c1 * n + j) * D] += ww * Si[i + j * n];
      }
    }
  }
  if (!chol_lower(P, L, D)) return false;
  // m = L^-T L^-1 b; G = m + L^-T z
  solve_lower(L, b, b, D);
  // b now holds L^-1 b, so adding the noise here lets one back substitution give mean and
  // deviation together. No normal is drawn before the factorization succeeds, so a false return
  // leaves rs where it was.
  for (int32_t q = 0; q < D; ++q) z[q] = b[q] + normal(rs);
  solve_lower_transposed(L, z, G, D);
  return true;
}

}  // namespace estimation
}  // namespace ariw
