#include "estimation/coordinates.h"

#include <cmath>
#include <limits>

#include "estimation/dense.h"

namespace ariw {
namespace estimation {

namespace {

double logistic(double z) { return z >= 0 ? 1.0 / (1.0 + xexp(-z)) : xexp(z) / (1.0 + xexp(z)); }

// L (lower, by columns) from phi's block after the n logits.
void sbar_factor(const double* lphi, int32_t n, double* L) {
  int32_t m = 0;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) L[i + j * n] = 0.0;
    for (int32_t i = j; i < n; ++i, ++m) L[i + j * n] = i == j ? xexp(lphi[m]) : lphi[m];
  }
}

}  // namespace

bool params_from_coordinates(const double* phi, int32_t n, Params& out, double* work) {
  out.a.resize(n);
  out.C.resize(static_cast<size_t>(n) * n);
  for (int32_t i = 0; i < n; ++i) out.a[i] = logistic(phi[i]);
  double* L = work;
  double* Lc = work + n * n;
  sbar_factor(phi + n, n, L);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t k = 0; k <= (i < j ? i : j); ++k) s += L[i + k * n] * L[j + k * n];
      out.C[i + j * n] = s * (1.0 - out.a[i] * out.a[j]);
    }
  out.nu = n + 1 + xexp(phi[n + n * (n + 1) / 2]);
  for (int32_t i = 0; i < n; ++i)
    if (!(out.a[i] > 0.0 && out.a[i] < 1.0)) return false;
  return std::isfinite(out.nu) && out.nu > n + 1 && chol_lower(out.C.data(), Lc, n);
}

bool coordinates_from_params(const Params& p, int32_t n, double* phi, double* work) {
  double* S = work;
  double* L = work + n * n;
  for (int32_t i = 0; i < n; ++i) {
    if (!(p.a[i] > 0.0 && p.a[i] < 1.0)) return false;
    phi[i] = xlog(p.a[i]) - xlog1p(-p.a[i]);
  }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) S[i + j * n] = p.C[i + j * n] / (1.0 - p.a[i] * p.a[j]);
  if (!chol_lower(S, L, n) || !(p.nu > n + 1)) return false;
  int32_t m = n;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i, ++m) phi[m] = i == j ? xlog(L[i + j * n]) : L[i + j * n];
  phi[m] = xlog(p.nu - n - 1);
  return true;
}

double log_prior_coordinates(const double* phi, const Prior& prior, int32_t n, Params& P, double* work) {
  const double minus_inf = -std::numeric_limits<double>::infinity();
  if (!params_from_coordinates(phi, n, P, work)) return minus_inf;
  const double* Lc = work + n * n;  // chol(C), left by params_from_coordinates
  double lp = 0.0;
  // a_i ~ Beta(al, be)
  double al = prior.A_beta[0], be = prior.A_beta[1];
  double lbeta = xlgamma(al) + xlgamma(be) - xlgamma(al + be);
  for (int32_t i = 0; i < n; ++i) lp += (al - 1) * xlog(P.a[i]) + (be - 1) * xlog1p(-P.a[i]) - lbeta;
  // C ~ Wishart(d, S), S = C_mean / d
  double d = prior.C_dof;
  double* S = work + 2 * n * n;
  for (int32_t i = 0; i < n * n; ++i) S[i] = prior.C_mean[i] / d;
  double* Ls = work;  // the factor of Sbar is no longer needed
  if (!chol_lower(S, Ls, n)) return minus_inf;
  double trace = 0.0;  // tr(S^-1 C) = sum of squares of Ls^-1 Lc
  for (int32_t j = 0; j < n; ++j) {
    double col[64];
    double* c = n <= 64 ? col : nullptr;
    if (!c) return minus_inf;
    for (int32_t i = 0; i < n; ++i) c[i] = Lc[i + j * n];
    solve_lower(Ls, c, c, n);
    for (int32_t i = 0; i < n; ++i) trace += c[i] * c[i];
  }
  lp += 0.5 * (d - n - 1) * chol_logdet(Lc, n) - 0.5 * trace - 0.5 * d * n * xlog(2.0) -
        0.5 * d * chol_logdet(Ls, n) - log_multigamma(0.5 * d, n);
  // nu - n - 1 ~ Gamma(shape, scale)
  double sh = prior.nu_gamma[0], sc = prior.nu_gamma[1], v = P.nu - n - 1;
  lp += (sh - 1) * xlog(v) - v / sc - xlgamma(sh) - sh * xlog(sc);
  // Jacobian: logits, Sbar = L L' (with log diagonal), C = Sbar .* (1 - a a'), log(nu - n - 1)
  double lj = xlog(v) + n * xlog(2.0);
  for (int32_t i = 0; i < n; ++i) {
    lj += xlog(P.a[i]) + xlog1p(-P.a[i]);
    lj += (n - i + 1) * phi[n + i * n - i * (i - 1) / 2];  // log L_ii, exponent n - i + 1 (0-based i)
    for (int32_t j = 0; j <= i; ++j) lj += xlog1p(-P.a[i] * P.a[j]);
  }
  return lp + lj;
}

}  // namespace estimation
}  // namespace ariw
