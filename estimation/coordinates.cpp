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

bool unpack_coordinates(const double* phi, int32_t n, double* a, double* C, double* nu, double* work) {
  for (int32_t i = 0; i < n; ++i) a[i] = logistic(phi[i]);
  double* L = work;
  double* Lc = work + n * n;
  sbar_factor(phi + n, n, L);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t k = 0; k <= (i < j ? i : j); ++k) s += L[i + k * n] * L[j + k * n];
      C[i + j * n] = s * (1.0 - a[i] * a[j]);
    }
  *nu = n + 1 + xexp(phi[n + n * (n + 1) / 2]);
  for (int32_t i = 0; i < n; ++i)
    if (!(a[i] > 0.0 && a[i] < 1.0)) return false;
  return std::isfinite(*nu) && *nu > n + 1 && chol_lower(C, Lc, n);
}

bool params_from_coordinates(const double* phi, int32_t n, Params& out, double* work) {
  out.a.resize(n);
  out.C.resize(static_cast<size_t>(n) * n);
  return unpack_coordinates(phi, n, out.a.data(), out.C.data(), &out.nu, work);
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

namespace {

// The log prior and Jacobian at (a, C, nu) = the image of phi, Lc = chol(C);
// Ls and S: n*n scratch each. With a_bar non-null, adds the partial
// derivatives with respect to a, C (every entry), nu and (for the
// Jacobian's log L_ii terms) phi itself; inv: 2 n^2 scratch then.
double log_prior_at(const double* phi, const Prior& prior, int32_t n, const double* a, double nu,
                    const double* Lc, double* Ls, double* S, double* a_bar, double* C_bar, double* nu_bar,
                    double* phi_bar, double* inv) {
  const double minus_inf = -std::numeric_limits<double>::infinity();
  double lp = 0.0;
  // a_i ~ Beta(al, be)
  double al = prior.A_beta[0], be = prior.A_beta[1];
  double lbeta = xlgamma(al) + xlgamma(be) - xlgamma(al + be);
  for (int32_t i = 0; i < n; ++i) lp += (al - 1) * xlog(a[i]) + (be - 1) * xlog1p(-a[i]) - lbeta;
  // C ~ Wishart(d, S), S = C_mean / d
  double d = prior.C_dof;
  for (int32_t i = 0; i < n * n; ++i) S[i] = prior.C_mean[i] / d;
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
  double sh = prior.nu_gamma[0], sc = prior.nu_gamma[1], v = nu - n - 1;
  lp += (sh - 1) * xlog(v) - v / sc - xlgamma(sh) - sh * xlog(sc);
  // Jacobian: logits, Sbar = L L' (with log diagonal), C = Sbar .* (1 - a a'), log(nu - n - 1)
  double lj = xlog(v) + n * xlog(2.0);
  for (int32_t i = 0; i < n; ++i) {
    lj += xlog(a[i]) + xlog1p(-a[i]);
    lj += (n - i + 1) * phi[n + i * n - i * (i - 1) / 2];  // log L_ii, exponent n - i + 1 (0-based i)
    for (int32_t j = 0; j <= i; ++j) lj += xlog1p(-a[i] * a[j]);
  }
  if (a_bar) {
    for (int32_t i = 0; i < n; ++i) {
      a_bar[i] += (al - 1) / a[i] - (be - 1) / (1 - a[i]) + 1 / a[i] - 1 / (1 - a[i]);
      for (int32_t j = 0; j <= i; ++j) {
        double g = 1.0 / (1.0 - a[i] * a[j]);
        a_bar[i] -= a[j] * g;
        a_bar[j] -= a[i] * g;
      }
      phi_bar[n + i * n - i * (i - 1) / 2] += n - i + 1;
    }
    // d/dC [0.5 (d - n - 1) log |C| - 0.5 tr(S^-1 C)] = 0.5 (d - n - 1) C^-1 - 0.5 S^-1
    double *Ci = inv, *tmp = inv + n * n;
    chol_inverse(Lc, Ci, tmp, n);
    for (int32_t i = 0; i < n * n; ++i) C_bar[i] += 0.5 * (d - n - 1) * Ci[i];
    chol_inverse(Ls, Ci, tmp, n);
    for (int32_t i = 0; i < n * n; ++i) C_bar[i] -= 0.5 * Ci[i];
    *nu_bar += (sh - 1) / v - 1 / sc + 1 / v;
  }
  return lp + lj;
}

}  // namespace

double log_prior_coordinates(const double* phi, const Prior& prior, int32_t n, Params& P, double* work) {
  if (!params_from_coordinates(phi, n, P, work)) return -std::numeric_limits<double>::infinity();
  // chol(C) is left at work + n*n; the factor of Sbar (at work) is no longer needed
  return log_prior_at(phi, prior, n, P.a.data(), P.nu, work + n * n, work, work + 2 * n * n, nullptr, nullptr,
                      nullptr, nullptr, nullptr);
}

double log_prior_coordinates_gradient(const double* phi, const Prior& prior, int32_t n, double* grad,
                                      double* work) {
  const int32_t nn = n * n;
  double *a = work, *C = a + n, *a_bar = C + nn, *C_bar = a_bar + n, *unpack = C_bar + nn, *Lc = unpack + nn,
         *S = Lc + nn, *inv = S + nn;
  double nu = 0.0, nu_bar = 0.0;
  if (!unpack_coordinates(phi, n, a, C, &nu, unpack)) return -std::numeric_limits<double>::infinity();
  if (!grad) return log_prior_at(phi, prior, n, a, nu, Lc, unpack, S, nullptr, nullptr, nullptr, nullptr, nullptr);
  for (int32_t i = 0; i < n; ++i) a_bar[i] = 0.0;
  for (int32_t i = 0; i < nn; ++i) C_bar[i] = 0.0;
  for (int32_t i = 0; i < coordinate_count(n); ++i) grad[i] = 0.0;
  double lp = log_prior_at(phi, prior, n, a, nu, Lc, unpack, S, a_bar, C_bar, &nu_bar, grad, inv);
  coordinates_adjoint(phi, n, a, a_bar, C_bar, nu_bar, grad);
  return lp;
}

void coordinates_adjoint(const double* phi, int32_t n, const double* a, const double* a_bar,
                         const double* C_bar, double nu_bar, double* phi_bar) {
  const double* lphi = phi + n;
  // L of Sbar = L L' from phi, entry by entry (nothing stored)
  auto factor = [&](int32_t i, int32_t j) {  // L(i, j), i >= j
    double v = lphi[i - j + j * n - j * (j - 1) / 2];
    return i == j ? xexp(v) : v;
  };
  // C_ij = Sbar_ij (1 - a_i a_j), Sbar_ij = sum_k L_ik L_jk; L_bar = (Sbar_bar + Sbar_bar') L
  for (int32_t i = 0; i < n; ++i) {
    double ga = a_bar[i];
    for (int32_t j = 0; j < n; ++j) {
      double sbar = 0.0;
      for (int32_t k = 0; k <= (i < j ? i : j); ++k) sbar += factor(i, k) * factor(j, k);
      ga -= (C_bar[i + j * n] + C_bar[j + i * n]) * sbar * a[j];
    }
    phi_bar[i] += ga * a[i] * (1.0 - a[i]);
  }
  int32_t m = n;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i, ++m) {
      double g = 0.0;  // d/dL_ij of sum_ab Sbar_bar_ab Sbar_ab = sum_b (Sbar_bar_ib + Sbar_bar_bi) L_bj
      for (int32_t b = j; b < n; ++b)
        g += (C_bar[i + b * n] * (1.0 - a[i] * a[b]) + C_bar[b + i * n] * (1.0 - a[b] * a[i])) * factor(b, j);
      phi_bar[m] += i == j ? g * factor(i, i) : g;
    }
  phi_bar[m] += nu_bar * xexp(phi[m]);
}

}  // namespace estimation
}  // namespace ariw
