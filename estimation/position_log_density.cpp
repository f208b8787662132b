// The log density of the gradient-based sampler's position and its gradient
// by reverse mode written out: a forward sweep over t keeps, per time and
// contiguously, M_t, Z_t, Z_t^-1, H_t = Z_t^-1 M_t', Sigma_t = H_t' H_t, the
// solves u_t = M_t^-1 e_t, r_t = Z_t' u_t and the reciprocals of M_t's
// diagonal (no division in a solve); the reverse sweep forms M_t^-1 and
// multiplies by the inverses instead of solving, carries the
// adjoint of Sigma_t back through Psi_t = kappa (C + A Sigma_t-1 A),
// kappa = nu - n - 1, the Cholesky factor M_t = chol(Psi_t), H_t, the log
// diagonal in the mean and the chi-square terms, and gathers the adjoints of
// (a, C, nu) for one pass through phi -> (a, C, nu) at the end. On request
// the reverse sweep also sums the observations' gradient in G,
// sum_t Sigma_t^-1 e_t v_t', from the adjoint of e_t it forms anyway
// (e_bar = -Sigma_t^-1 e_t) and log diag Sigma_t kept in the record.
// The sweeps are written once, for an order N known when compiling (1 to 6:
// the loops unrolled, the small matrices in registers) or N = 0 (the order
// read at run time); both do the same operations in the same order, so they
// give the same bits.
#include <cmath>
#include <limits>

#include "estimation/coordinates.h"
#include "estimation/dense.h"
#include "estimation/position.h"

namespace ariw {
namespace estimation {

namespace {

constexpr double kLog2 = 0.69314718055994530942, kLog2Pi = 1.83787706640934548356;

// x = L \ b with inv the reciprocals of L's diagonal; x may alias b.
template <int N>
inline void solve_lower_inv(const double* L, const double* inv, const double* b, double* x, int32_t n_arg) {
  const int32_t n = N > 0 ? N : n_arg;
  for (int32_t i = 0; i < n; ++i) {
    double s = b[i];
    for (int32_t k = 0; k < i; ++k) s -= L[i + k * n] * x[k];
    x[i] = s * inv[i];
  }
}

// Linv = L^-1 (lower, the strict upper triangle set to 0) with inv the
// reciprocals of L's diagonal; the columns are independent chains, and the
// products with Linv that replace triangular solves are sums of independent
// terms, which keeps the processor's pipelines full at small n.
template <int N>
inline void lower_inverse(const double* L, const double* inv, double* Linv, int32_t n_arg) {
  const int32_t n = N > 0 ? N : n_arg;
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < j; ++i) Linv[i + j * n] = 0.0;
    Linv[j + j * n] = inv[j];
    for (int32_t i = j + 1; i < n; ++i) {
      double s = 0.0;
      for (int32_t k = j; k < i; ++k) s -= L[i + k * n] * Linv[k + j * n];
      Linv[i + j * n] = s * inv[i];
    }
  }
}

// The adjoint of A (every entry, symmetrised) from that of its lower
// Cholesky factor L, Lbar (lower): sym(L^-T Phi(L' Lbar) L^-1), Phi taking
// the lower triangle with the diagonal halved (Murray 2016). Linv = L^-1;
// Abar and tmp n*n; Lbar is overwritten.
template <int N>
inline void cholesky_adjoint(const double* L, const double* Linv, double* Lbar, int32_t n_arg, double* Abar,
                             double* tmp) {
  const int32_t n = N > 0 ? N : n_arg;
  // K = Phi(L' Lbar) into tmp (L' Lbar is upper times lower)
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      if (i >= j)
        for (int32_t r = i; r < n; ++r) s += L[r + i * n] * Lbar[r + j * n];
      tmp[i + j * n] = i > j ? s : i == j ? 0.5 * s : 0.0;
    }
  // P = Linv' K into Lbar (K lower: the rows r >= i, j)
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t r = i > j ? i : j; r < n; ++r) s += Linv[r + i * n] * tmp[r + j * n];
      Lbar[i + j * n] = s;
    }
  // G = P Linv into tmp
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t c = j; c < n; ++c) s += Lbar[i + c * n] * Linv[c + j * n];
      tmp[i + j * n] = s;
    }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) Abar[i + j * n] = 0.5 * (tmp[i + j * n] + tmp[j + i * n]);
}

// x times 2^e kept as a mantissa and an exponent, so that the product of
// every diagonal of M_t over t takes one logarithm at the end.
struct ScaledProduct {
  double mantissa = 1.0;
  int64_t exponent = 0;
  void times(double x) {
    mantissa *= x;
    if (!(mantissa > 0x1p-400 && mantissa < 0x1p400)) {
      int e = 0;
      mantissa = std::frexp(mantissa, &e);
      exponent += e;
    }
  }
  double log() const { return xlog(mantissa) + static_cast<double>(exponent) * kLog2; }
};

template <int N>
double log_density_sized(const Data& data, const Prior& prior, const double* G, const double* q, double* grad,
                         double* G_grad, std::vector<double>& work) {
  const double minus_inf = -std::numeric_limits<double>::infinity();
  const int32_t n = N > 0 ? N : data.n, T = data.T, p = data.p, d = coordinate_count(n), block = n * (n + 1) / 2;
  const size_t nn = static_cast<size_t>(n) * n, per_t = 5 * nn + 4 * static_cast<size_t>(n);
  const size_t fixed = 26 * nn + 28 * static_cast<size_t>(n) + 16;
  if (work.size() < fixed + per_t * T) work.resize(fixed + per_t * T);
  double* f = work.data();
  double *a = f, *C = a + n, *unpack = C + nn, *a_bar = unpack + 2 * nn, *C_bar = a_bar + n, *psi = C_bar + nn,
         *psi_bar = psi + nn, *S_bar = psi_bar + nn, *S_sym = S_bar + nn, *H_bar = S_sym + nn, *X = H_bar + nn,
         *M_bar = X + nn, *Z_bar = M_bar + nn, *tmp = Z_bar + nn, *P_sum = tmp + nn, *W_sum = P_sum + nn,
         *kaa = W_sum + nn, *M_invf = kaa + nn, *e_bar = M_invf + nn, *u_bar = e_bar + n, *lc_bar = u_bar + n,
         *z_inv = lc_bar + n, *b_used = z_inv + n, *chi_first = b_used + n,
         *prior_work = chi_first + 12 * n;  // 8 nn + 4 n
  double* store = f + fixed;
  // One time's record: M, Z, H, S, Z^-1 (n*n each), u, r, 1 / diag M,
  // log diag S (n each; log S_jj only where the mean or G_grad needs it).
  auto rec = [&](int32_t t) { return store + per_t * t; };
  const double* B = G + static_cast<size_t>(n) * (1 + p);
  // Columns of B that are all zero leave log Sigma_t,jj out of the mean: no logarithm for them.
  for (int32_t j = 0; j < n; ++j) {
    b_used[j] = 0.0;
    for (int32_t i = 0; i < n; ++i)
      if (B[i + j * n] != 0.0) b_used[j] = 1.0;
  }
  auto b_col = [&](int32_t j) { return b_used[j] != 0.0; };
  if (!grad) G_grad = nullptr;

  double nu = 0.0;
  if (!unpack_coordinates(q, n, a, C, &nu, unpack)) return minus_inf;
  const double kappa = nu - n - 1;
  double lp = log_prior_coordinates_gradient(q, prior, n, grad, prior_work);
  if (!std::isfinite(lp)) return minus_inf;
  // What the chi-square terms need of k = d - j, for d = nu0 (t = 1) and nu:
  // log k, sqrt(2 / k), the constant -k/2 log 2 - log Gamma(k/2) + log sqrt(2/k),
  // its derivative in k, k and 1 / k.
  for (int32_t which = 0; which < 2; ++which) {
    double* cst = chi_first + 6 * n * which;
    for (int32_t j = 0; j < n; ++j) {
      const double k = (which == 0 ? prior.nu0 : nu) - j;
      if (!(k > 0.0)) return minus_inf;
      cst[j] = xlog(k);
      cst[n + j] = std::sqrt(2.0 / k);
      cst[2 * n + j] = -0.5 * k * kLog2 - xlgamma(0.5 * k) + 0.5 * (kLog2 - cst[j]);
      cst[3 * n + j] = -0.5 * kLog2 - 0.5 * xdigamma(0.5 * k) - 0.5 / k;
      cst[4 * n + j] = k;
      cst[5 * n + j] = 1.0 / k;
    }
  }
  auto chi_of = [&](int32_t t) { return chi_first + (t == 0 ? 0 : 6 * n); };

  // Forward sweep; log |M_t| summed as one product over t.
  ScaledProduct det_M;
  double lp_t = 0.0;
  for (int32_t t = 0; t < T; ++t) {
    const double* wz = q + d + static_cast<size_t>(block) * t;
    double *M = rec(t), *Z = M + nn, *H = Z + nn, *S = H + nn, *Zi = S + nn, *u = Zi + nn, *r = u + n,
           *M_inv = r + n, *log_S = M_inv + n;
    if (t == 0 ? !chol_lower(prior.V0.data(), M, n) : !transition_scale(a, C, kappa, rec(t - 1) + 3 * nn, n, psi, M))
      return minus_inf;
    const double dof = t == 0 ? prior.nu0 : nu;
    const double* cst = chi_of(t);
    if (!bartlett_from_position_scaled(wz, dof, cst + n, n, Z)) return minus_inf;
    double sum_lc = 0.0;
    for (int32_t j = 0; j < n; ++j) {  // chi-square of c_j in w_j, with the Jacobian dc/dw
      const double k = cst[4 * n + j], lc = cst[j] + cst[n + j] * wz[j], c = Z[j + j * n] * Z[j + j * n];
      lp_t += 0.5 * k * lc - 0.5 * c + cst[2 * n + j];
      sum_lc += lc;
      M_inv[j] = 1.0 / M[j + j * n];
      z_inv[j] = 1.0 / Z[j + j * n];
      det_M.times(M[j + j * n]);
    }
    for (int32_t m = n; m < block; ++m) lp_t -= 0.5 * (wz[m] * wz[m] + kLog2Pi);
    lower_inverse<N>(Z, z_inv, Zi, n);
    // H = Z^-1 M' (M'(q, c) = M(c, q), nonzero for q <= c), Sigma = H' H
    for (int32_t c = 0; c < n; ++c)
      for (int32_t rr = 0; rr < n; ++rr) {
        double s = 0.0;
        for (int32_t k = 0; k <= (rr < c ? rr : c); ++k) s += Zi[rr + k * n] * M[c + k * n];
        H[rr + c * n] = s;
      }
    gram_product(H, n, S);
    // y_t ~ N(G v_t, Sigma_t): Sigma_t^-1 = M^-T Z Z' M^-1, log |Sigma_t| = 2 sum log M_ii - sum log c_i
    for (int32_t j = 0; j < n; ++j) {
      const double s = S[j + j * n];
      if (!(s > 0.0) || !std::isfinite(s)) return minus_inf;
      log_S[j] = b_col(j) || G_grad ? xlog(s) : 0.0;
    }
    for (int32_t i = 0; i < n; ++i) {
      double v = data.y[t + static_cast<size_t>(i) * T] - G[i];
      for (int32_t j = 0; j < p; ++j)
        v -= G[i + static_cast<size_t>(n) * (1 + j)] * data.x[t + static_cast<size_t>(j) * T];
      for (int32_t j = 0; j < n; ++j)
        if (b_col(j)) v -= B[i + j * n] * log_S[j];
      u[i] = v;
    }
    solve_lower_inv<N>(M, M_inv, u, u, n);
    double rr = 0.0;
    for (int32_t j = 0; j < n; ++j) {
      double s = 0.0;
      for (int32_t i = j; i < n; ++i) s += Z[i + j * n] * u[i];
      r[j] = s;
      rr += s * s;
    }
    lp_t += 0.5 * sum_lc - 0.5 * rr;
  }
  lp += lp_t - 0.5 * n * static_cast<double>(T) * kLog2Pi - det_M.log();
  if (!std::isfinite(lp)) return minus_inf;
  if (!grad) return lp;

  // Reverse sweep; S_bar holds the adjoint of Sigma_t (every entry).
  for (int32_t i = 0; i < n; ++i) a_bar[i] = 0.0;
  for (size_t i = 0; i < nn; ++i) S_bar[i] = P_sum[i] = W_sum[i] = 0.0;
  if (G_grad)
    for (size_t i = 0; i < static_cast<size_t>(n) * data.k; ++i) G_grad[i] = 0.0;
  for (int32_t b = 0; b < n; ++b)
    for (int32_t i = 0; i < n; ++i) kaa[i + b * n] = kappa * a[i] * a[b];
  double nu_bar = 0.0;
  for (int32_t t = T - 1; t >= 0; --t) {
    const double* wz = q + d + static_cast<size_t>(block) * t;
    double* g = grad + d + static_cast<size_t>(block) * t;
    const double *M = rec(t), *Z = M + nn, *H = Z + nn, *S = H + nn, *Zi = S + nn, *u = Zi + nn, *r = u + n,
                 *M_inv = r + n, *log_S = M_inv + n;
    lower_inverse<N>(M, M_inv, M_invf, n);
    // -0.5 r'r, r = Z' u, u = M^-1 e
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) Z_bar[i + j * n] = -u[i] * r[j];
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t j = 0; j <= i; ++j) s -= Z[i + j * n] * r[j];
      u_bar[i] = s;
    }
    for (int32_t k = 0; k < n; ++k) {  // e_bar = M^-T u_bar
      double s = 0.0;
      for (int32_t i = k; i < n; ++i) s += M_invf[i + k * n] * u_bar[i];
      e_bar[k] = s;
    }
    if (G_grad)  // d/dG of -0.5 e'Sigma^-1 e, e = y - G v: -e_bar v'
      for (int32_t i = 0; i < n; ++i) {
        const double se = -e_bar[i];
        G_grad[i] += se;
        for (int32_t j = 0; j < p; ++j) G_grad[i + static_cast<size_t>(n) * (1 + j)] += se * data.x[t + static_cast<size_t>(j) * T];
        for (int32_t j = 0; j < n; ++j) G_grad[i + static_cast<size_t>(n) * (1 + p + j)] += se * log_S[j];
      }
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = j; i < n; ++i) M_bar[i + j * n] = -e_bar[i] * u[j];
    for (int32_t i = 0; i < n; ++i) M_bar[i + i * n] -= M_inv[i];
    // e = y - ... - B log diag Sigma
    for (int32_t j = 0; j < n; ++j)
      if (b_col(j)) {
        double l_bar = 0.0;
        for (int32_t i = 0; i < n; ++i) l_bar -= B[i + j * n] * e_bar[i];
        S_bar[j + j * n] += l_bar / S[j + j * n];
      }
    // Sigma = H' H: H_bar = H (S_bar + S_bar')
    for (int32_t j = 0; j < n; ++j)
      for (int32_t c = 0; c < n; ++c) S_sym[c + j * n] = S_bar[c + j * n] + S_bar[j + c * n];
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) {
        double s = 0.0;
        for (int32_t c = 0; c < n; ++c) s += H[i + c * n] * S_sym[c + j * n];
        H_bar[i + j * n] = s;
      }
    // H = Z^-1 M': X = Z^-T H_bar, M_bar += X' and Z_bar -= X H' (lower parts)
    for (int32_t j = 0; j < n; ++j)
      for (int32_t k = 0; k < n; ++k) {
        double s = 0.0;
        for (int32_t i = k; i < n; ++i) s += Zi[i + k * n] * H_bar[i + j * n];
        X[k + j * n] = s;
      }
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
      const double k = cst[4 * n + j], s = cst[n + j], w = wz[j], lc = cst[j] + s * w;
      const double c = Z[j + j * n] * Z[j + j * n], dlc = (1.0 - 0.5 * s * w) * cst[5 * n + j];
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
    cholesky_adjoint<N>(M, M_invf, M_bar, n, psi_bar, tmp);
    // Psi_bar into Sigma_t-1's adjoint; what (a, C, nu) get of it is linear
    // in Psi_bar and Psi_bar o Sigma_t-1, summed over t first.
    const double* Sp = rec(t - 1) + 3 * nn;
    for (size_t i = 0; i < nn; ++i) {
      const double pb = psi_bar[i];
      S_bar[i] = kaa[i] * pb;
      P_sum[i] += pb;
      W_sum[i] += pb * Sp[i];
    }
  }
  // C_bar = kappa P_sum, a_bar_i = 2 kappa sum_b W_sum_ib a_b (Psi_bar
  // symmetric: both index slots), nu_bar += <P_sum, C> + a' W_sum a.
  for (int32_t b = 0; b < n; ++b)
    for (int32_t i = 0; i < n; ++i) {
      const double ps = P_sum[i + b * n], ws = W_sum[i + b * n];
      C_bar[i + b * n] = kappa * ps;
      a_bar[i] += 2.0 * kappa * ws * a[b];
      nu_bar += ps * C[i + b * n] + a[i] * a[b] * ws;
    }
  coordinates_adjoint(q, n, a, a_bar, C_bar, nu_bar, grad);
  const int64_t D = position_size(n, T);
  for (int64_t i = 0; i < D; ++i)
    if (!std::isfinite(grad[i])) return minus_inf;
  if (G_grad)
    for (size_t i = 0; i < static_cast<size_t>(n) * data.k; ++i)
      if (!std::isfinite(G_grad[i])) return minus_inf;
  return lp;
}

}  // namespace

double position_log_density(const Data& data, const Prior& prior, const double* G, const double* q, double* grad,
                            std::vector<double>& work, double* G_grad) {
  switch (data.n) {
    case 1: return log_density_sized<1>(data, prior, G, q, grad, G_grad, work);
    case 2: return log_density_sized<2>(data, prior, G, q, grad, G_grad, work);
    case 3: return log_density_sized<3>(data, prior, G, q, grad, G_grad, work);
    case 4: return log_density_sized<4>(data, prior, G, q, grad, G_grad, work);
    case 5: return log_density_sized<5>(data, prior, G, q, grad, G_grad, work);
    case 6: return log_density_sized<6>(data, prior, G, q, grad, G_grad, work);
    default: return log_density_sized<0>(data, prior, G, q, grad, G_grad, work);
  }
}

double position_log_density_generic(const Data& data, const Prior& prior, const double* G, const double* q,
                                    double* grad, std::vector<double>& work, double* G_grad) {
  return log_density_sized<0>(data, prior, G, q, grad, G_grad, work);
}

}  // namespace estimation
}  // namespace ariw
