// The log density of the gradient-based sampler's position and its gradient
// by reverse mode written out: a forward sweep over t keeps M_t, Z_t,
// H_t = Z_t^-1 M_t', Sigma_t = H_t' H_t and the solves u_t = M_t^-1 e_t,
// r_t = Z_t' u_t; the reverse sweep carries the adjoint of Sigma_t back
// through Psi_t = kappa (C + A Sigma_t-1 A), kappa = nu - n - 1, the
// Cholesky factor M_t = chol(Psi_t), H_t, the log diagonal in the mean and
// the chi-square terms, and gathers the adjoints of (a, C, nu) for one pass
// through phi -> (a, C, nu) at the end.
#include <cmath>
#include <limits>

#include "estimation/coordinates.h"
#include "estimation/dense.h"
#include "estimation/position.h"

namespace ariw {
namespace estimation {

namespace {

constexpr double kLog2 = 0.69314718055994530942, kLog2Pi = 1.83787706640934548356;

// The adjoint of A (every entry, symmetrised) from that of its lower
// Cholesky factor L, Lbar (lower): sym(L^-T Phi(L' Lbar) L^-1), Phi taking
// the lower triangle with the diagonal halved (Murray 2016). Abar and tmp
// n*n; Lbar is overwritten.
void cholesky_adjoint(const double* L, double* Lbar, int32_t n, double* Abar, double* tmp) {
  // K = Phi(L' Lbar) into tmp (L' Lbar is upper times lower)
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      if (i >= j)
        for (int32_t r = i; r < n; ++r) s += L[r + i * n] * Lbar[r + j * n];
      tmp[i + j * n] = i > j ? s : i == j ? 0.5 * s : 0.0;
    }
  // P = L^-T K, column by column, into Lbar
  for (int32_t j = 0; j < n; ++j) solve_lower_transposed(L, tmp + j * n, Lbar + j * n, n);
  // G = P L^-1, i.e. G' = L^-T P': row by row of P
  double row[64];
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < n; ++j) row[j] = Lbar[i + j * n];
    solve_lower_transposed(L, row, row, n);
    for (int32_t j = 0; j < n; ++j) tmp[i + j * n] = row[j];
  }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) Abar[i + j * n] = 0.5 * (tmp[i + j * n] + tmp[j + i * n]);
}

}  // namespace

double position_log_density(const Data& data, const Prior& prior, const double* G, const double* q, double* grad,
                            std::vector<double>& work) {
  const double minus_inf = -std::numeric_limits<double>::infinity();
  const int32_t n = data.n, T = data.T, p = data.p, d = coordinate_count(n), block = n * (n + 1) / 2;
  if (n > 64) return minus_inf;  // the row buffer of cholesky_adjoint
  const size_t nn = static_cast<size_t>(n) * n, per_t = 4 * nn + 2 * static_cast<size_t>(n);
  const size_t fixed = 24 * nn + 24 * static_cast<size_t>(n) + 16;
  if (work.size() < fixed + per_t * T) work.resize(fixed + per_t * T);
  double* f = work.data();
  double *a = f, *C = a + n, *unpack = C + nn, *a_bar = unpack + 2 * nn, *C_bar = a_bar + n, *psi = C_bar + nn,
         *psi_bar = psi + nn, *S_bar = psi_bar + nn, *S_prev_bar = S_bar + nn, *H_bar = S_prev_bar + nn,
         *X = H_bar + nn, *M_bar = X + nn, *Z_bar = M_bar + nn, *tmp = Z_bar + nn, *e_bar = tmp + nn,
         *u_bar = e_bar + n, *lc_bar = u_bar + n, *chi_first = lc_bar + n,
         *prior_work = chi_first + 8 * n;  // 8 nn + 4 n
  double* store = f + fixed;
  auto M_of = [&](int32_t t) { return store + per_t * t; };
  auto Z_of = [&](int32_t t) { return store + per_t * t + nn; };
  auto H_of = [&](int32_t t) { return store + per_t * t + 2 * nn; };
  auto S_of = [&](int32_t t) { return store + per_t * t + 3 * nn; };
  auto u_of = [&](int32_t t) { return store + per_t * t + 4 * nn; };
  auto r_of = [&](int32_t t) { return store + per_t * t + 4 * nn + n; };
  const double* B = G + static_cast<size_t>(n) * (1 + p);

  double nu = 0.0;
  if (!unpack_coordinates(q, n, a, C, &nu, unpack)) return minus_inf;
  const double kappa = nu - n - 1;
  double lp = log_prior_coordinates_gradient(q, prior, n, grad, prior_work);
  if (!std::isfinite(lp)) return minus_inf;
  // What the chi-square terms need of k = d - j, for d = nu0 (t = 1) and nu:
  // log k, sqrt(2 / k), the constant -k/2 log 2 - log Gamma(k/2) + log sqrt(2/k)
  // and its derivative in k.
  for (int32_t which = 0; which < 2; ++which) {
    double* cst = chi_first + 4 * n * which;
    for (int32_t j = 0; j < n; ++j) {
      const double k = (which == 0 ? prior.nu0 : nu) - j;
      if (!(k > 0.0)) return minus_inf;
      cst[j] = xlog(k);
      cst[n + j] = std::sqrt(2.0 / k);
      cst[2 * n + j] = -0.5 * k * kLog2 - xlgamma(0.5 * k) + 0.5 * (kLog2 - cst[j]);
      cst[3 * n + j] = -0.5 * kLog2 - 0.5 * xdigamma(0.5 * k) - 0.5 / k;
    }
  }
  auto chi_of = [&](int32_t t) { return chi_first + (t == 0 ? 0 : 4 * n); };

  // Forward sweep.
  for (int32_t t = 0; t < T; ++t) {
    const double* wz = q + d + static_cast<size_t>(block) * t;
    double *M = M_of(t), *Z = Z_of(t), *H = H_of(t), *S = S_of(t), *u = u_of(t), *r = r_of(t);
    if (t == 0 ? !chol_lower(prior.V0.data(), M, n) : !transition_scale(a, C, kappa, S_of(t - 1), n, psi, M))
      return minus_inf;
    const double dof = t == 0 ? prior.nu0 : nu;
    if (!bartlett_from_position(wz, dof, n, Z)) return minus_inf;
    const double* cst = chi_of(t);
    double sum_lc = 0.0;
    for (int32_t j = 0; j < n; ++j) {  // chi-square of c_j in w_j, with the Jacobian dc/dw
      const double k = dof - j, lc = cst[j] + cst[n + j] * wz[j], c = Z[j + j * n] * Z[j + j * n];
      lp += 0.5 * k * lc - 0.5 * c + cst[2 * n + j];
      sum_lc += lc;
    }
    for (int32_t m = n; m < block; ++m) lp -= 0.5 * (wz[m] * wz[m] + kLog2Pi);
    bartlett_inverse_product(M, Z, n, H, S);
    // y_t ~ N(G v_t, Sigma_t): Sigma_t^-1 = M^-T Z Z' M^-1, log |Sigma_t| = 2 sum log M_ii - sum log c_i
    for (int32_t i = 0; i < n; ++i) {
      double v = data.y[t + static_cast<size_t>(i) * T] - G[i];
      for (int32_t j = 0; j < p; ++j)
        v -= G[i + static_cast<size_t>(n) * (1 + j)] * data.x[t + static_cast<size_t>(j) * T];
      for (int32_t j = 0; j < n; ++j) v -= B[i + j * n] * xlog(S[j + j * n]);
      u[i] = v;
    }
    solve_lower(M, u, u, n);
    double rr = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (int32_t i = j; i < n; ++i) s += Z[i + j * n] * u[i];
      r[j] = s;
      rr += s * s;
    }
    lp += -0.5 * n * kLog2Pi - 0.5 * chol_logdet(M, n) + 0.5 * sum_lc - 0.5 * rr;
  }
  if (!std::isfinite(lp)) return minus_inf;
  if (!grad) return lp;

  // Reverse sweep; S_bar holds the adjoint of Sigma_t (every entry).
  for (int32_t i = 0; i < n; ++i) a_bar[i] = 0.0;
  for (size_t i = 0; i < nn; ++i) C_bar[i] = S_bar[i] = 0.0;
  double nu_bar = 0.0;
  for (int32_t t = T - 1; t >= 0; --t) {
    const double* wz = q + d + static_cast<size_t>(block) * t;
    double* g = grad + d + static_cast<size_t>(block) * t;
    const double *M = M_of(t), *Z = Z_of(t), *H = H_of(t), *S = S_of(t), *u = u_of(t), *r = r_of(t);
    const double dof = t == 0 ? prior.nu0 : nu;
    // -0.5 r'r, r = Z' u, u = M^-1 e
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) Z_bar[i + j * n] = i >= j ? -u[i] * r[j] : 0.0;
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t j = 0; j <= i; ++j) s -= Z[i + j * n] * r[j];
      u_bar[i] = s;
    }
    solve_lower_transposed(M, u_bar, e_bar, n);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) M_bar[i + j * n] = i >= j ? -e_bar[i] * u[j] : 0.0;
    for (int32_t i = 0; i < n; ++i) M_bar[i + i * n] -= 1.0 / M[i + i * n];
    // e = y - ... - B log diag Sigma
    for (int32_t j = 0; j < n; ++j) {
      double l_bar = 0.0;
      for (int32_t i = 0; i < n; ++i) l_bar -= B[i + j * n] * e_bar[i];
      S_bar[j + j * n] += l_bar / S[j + j * n];
    }
    // Sigma = H' H: H_bar = H (S_bar + S_bar')
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) {
        double s = 0.0;
        for (int32_t c = 0; c < n; ++c) s += H[i + c * n] * (S_bar[c + j * n] + S_bar[j + c * n]);
        H_bar[i + j * n] = s;
      }
    // H = Z^-1 M': X = Z^-T H_bar, M_bar += X' and Z_bar -= X H' (lower parts)
    for (int32_t j = 0; j < n; ++j) solve_lower_transposed(Z, H_bar + j * n, X + j * n, n);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) {
        M_bar[i + j * n] += X[j + i * n];
        double s = 0.0;
        for (int32_t c = 0; c < n; ++c) s += X[i + c * n] * H[j + c * n];
        Z_bar[i + j * n] -= s;
      }
    // the chi-square terms and Z_jj = sqrt(c_j), log c_j = log k + s w_j
    const double* cst = chi_of(t);
    double k_bar_sum = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      const double k = dof - j, s = cst[n + j], w = wz[j], lc = cst[j] + s * w;
      const double c = Z[j + j * n] * Z[j + j * n], dlc = (1.0 - 0.5 * s * w) / k;
      lc_bar[j] = 0.5 + 0.5 * Z_bar[j + j * n] * Z[j + j * n];
      g[j] = 0.5 * s * (k - c) + lc_bar[j] * s;
      k_bar_sum += 0.5 * lc + 0.5 * (k - c) * dlc + cst[3 * n + j] + lc_bar[j] * dlc;
    }
    int32_t m = n;
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j + 1; i < n; ++i, ++m) g[m] = -wz[m] + Z_bar[i + j * n];
    if (t == 0) break;
    nu_bar += k_bar_sum;
    // M = chol(Psi), Psi = kappa (C + A Sigma_t-1 A)
    cholesky_adjoint(M, M_bar, n, psi_bar, tmp);
    const double* Sp = S_of(t - 1);
    for (int32_t b = 0; b < n; ++b)
      for (int32_t i = 0; i < n; ++i) {
        const double pb = psi_bar[i + b * n];
        C_bar[i + b * n] += kappa * pb;
        S_prev_bar[i + b * n] = kappa * a[i] * a[b] * pb;
        a_bar[i] += 2.0 * kappa * pb * Sp[i + b * n] * a[b];  // psi_bar symmetric: both index slots
        nu_bar += pb * (C[i + b * n] + a[i] * a[b] * Sp[i + b * n]);
      }
    for (size_t i = 0; i < nn; ++i) S_bar[i] = S_prev_bar[i];
  }
  coordinates_adjoint(q, n, a, a_bar, C_bar, nu_bar, grad);
  const int64_t D = position_size(n, T);
  for (int64_t i = 0; i < D; ++i)
    if (!std::isfinite(grad[i])) return minus_inf;
  return lp;
}

}  // namespace estimation
}  // namespace ariw
