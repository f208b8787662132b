// The gradient-based sampler's position: the map q <-> (a, C, nu, path) as
// an exact round trip; the log density against the centred model (product
// of inverse-Wishart densities, the Gaussian observations and the prior,
// with the Jacobian of (w, z) -> path taken numerically); the chi-square
// law of the log-scaled diagonal by quadrature; the hand-written gradient
// against central finite differences over a table of cases; numerical
// failures as -Inf and false.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "estimation/coordinates.h"
#include "estimation/dense.h"
#include "estimation/noncentred.h"
#include "estimation/position.h"

using namespace ariw::estimation;

namespace {

Prior test_prior(int32_t n, int32_t k) {
  Prior pr;
  pr.coef_mean.assign(n * k, 0.0);
  pr.coef_sd.assign(n * k, 1.0);
  pr.A_beta[0] = 2;
  pr.A_beta[1] = 1.5;
  pr.C_dof = n + 3;
  pr.C_mean.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) pr.C_mean[i + i * n] = 0.5 + 0.1 * i;
  if (n > 1) pr.C_mean[1] = pr.C_mean[n] = 0.1;
  pr.nu_gamma[0] = 2;
  pr.nu_gamma[1] = 10;
  pr.V0.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) pr.V0[i + i * n] = 2.0 + i;
  if (n > 1) pr.V0[1] = pr.V0[n] = 0.3;
  pr.nu0 = n + 4.5;
  return pr;
}

// A point (a, C, nu): a_1 (the others 7 % apart), the diagonal of C, an off-diagonal correlation.
Params test_params(int32_t n, double a0, double nu_excess, double rho) {
  Params P;
  P.a.resize(n);
  for (int32_t i = 0; i < n; ++i) P.a[i] = a0 * (1 - 0.07 * i);
  P.C.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) P.C[i + i * n] = 0.3 + 0.1 * i;
  for (int32_t i = 1; i < n; ++i) P.C[i + (i - 1) * n] = P.C[i - 1 + i * n] = rho * 0.3;
  P.nu = n + 1 + nu_excess;
  return P;
}

// One case: data simulated from the model at a drawn q, with G given.
struct Case {
  int32_t n, T, p, k;
  Prior prior;
  std::vector<double> y, x, G, q;
  Data data() const { return Data{n, T, p, k, y.data(), x.data()}; }
};

Case make_case(int32_t n, int32_t T, int32_t p, double b, const Params& P, double w_scale, uint32_t seed) {
  Case c;
  c.n = n;
  c.T = T;
  c.p = p;
  c.k = 1 + p + n;
  c.prior = test_prior(n, c.k);
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> N01;
  const int32_t d = coordinate_count(n);
  c.q.assign(position_size(n, T), 0.0);
  std::vector<double> work(8 * n * n + 64);
  EXPECT_TRUE(coordinates_from_params(P, n, c.q.data(), work.data()));
  for (int64_t i = d; i < position_size(n, T); ++i) c.q[i] = w_scale * N01(rng);
  c.G.assign(n * c.k, 0.0);
  for (int32_t i = 0; i < n; ++i) {
    c.G[i] = 0.3 * (i + 1);
    for (int32_t j = 0; j < p; ++j) c.G[i + n * (1 + j)] = 0.2 / (1 + i + j);
    for (int32_t j = 0; j < n; ++j) c.G[i + n * (1 + p + j)] = b * (i == j ? 1.0 : 0.4);
  }
  c.x.assign(static_cast<size_t>(T) * p, 0.0);
  for (auto& v : c.x) v = N01(rng);
  Params Q;
  std::vector<double> path(static_cast<size_t>(n) * n * T), vw;
  EXPECT_TRUE(path_from_position(c.prior, c.q.data(), n, T, Q, path.data(), vw));
  c.y.assign(static_cast<size_t>(T) * n, 0.0);
  std::vector<double> L(n * n);
  for (int32_t t = 0; t < T; ++t) {
    const double* S = path.data() + n * n * t;
    chol_lower(S, L.data(), n);
    std::vector<double> eps(n);
    for (auto& v : eps) v = N01(rng);
    for (int32_t i = 0; i < n; ++i) {
      double m = c.G[i];
      for (int32_t j = 0; j < p; ++j) m += c.G[i + n * (1 + j)] * c.x[t + j * T];
      for (int32_t j = 0; j < n; ++j) m += c.G[i + n * (1 + p + j)] * std::log(S[j + j * n]);
      for (int32_t j = 0; j <= i; ++j) m += L[i + j * n] * eps[j];
      c.y[t + i * T] = m;
    }
  }
  return c;
}

// The hand-written gradient against central differences at the case's q;
// the tolerance is the differences' own error, from the difference of the
// estimates at steps h and 2h plus rounding.
void expect_gradient_matches_differences(const Case& c, const char* what) {
  Data data = c.data();
  std::vector<double> work, grad(c.q.size());
  const double f0 = position_log_density(data, c.prior, c.G.data(), c.q.data(), grad.data(), work);
  ASSERT_TRUE(std::isfinite(f0)) << what;
  // the value does not depend on whether the gradient is asked for
  EXPECT_EQ(position_log_density(data, c.prior, c.G.data(), c.q.data(), nullptr, work), f0) << what;
  for (size_t i = 0; i < c.q.size(); ++i) {
    auto at = [&](double step) {
      std::vector<double> q = c.q;
      q[i] += step;
      return position_log_density(data, c.prior, c.G.data(), q.data(), nullptr, work);
    };
    const double h = 1e-5 * (1 + std::fabs(c.q[i]));
    const double fd1 = (at(h) - at(-h)) / (2 * h), fd2 = (at(2 * h) - at(-2 * h)) / (4 * h);
    const double rounding = 1e-15 * (1 + std::fabs(f0)) / h;
    const double tol = 4 * std::fabs(fd1 - fd2) + 10 * rounding + 1e-9 * std::fabs(grad[i]);
    EXPECT_NEAR(grad[i], fd1, tol) << what << ", coordinate " << i;
  }
}

double logdet_by_elimination(std::vector<double> J, int32_t m) {
  double s = 0;
  for (int32_t c = 0; c < m; ++c) {
    int32_t piv = c;
    for (int32_t r = c + 1; r < m; ++r)
      if (std::fabs(J[r + c * m]) > std::fabs(J[piv + c * m])) piv = r;
    for (int32_t q = 0; q < m; ++q) std::swap(J[c + q * m], J[piv + q * m]);
    s += std::log(std::fabs(J[c + c * m]));
    for (int32_t r = c + 1; r < m; ++r) {
      double f = J[r + c * m] / J[c + c * m];
      for (int32_t q = c; q < m; ++q) J[r + q * m] -= f * J[c + q * m];
    }
  }
  return s;
}

// log IW(X; d, Psi) from its textbook form.
double log_iw(const double* X, double d, const double* Psi, int32_t n) {
  std::vector<double> Lx(n * n), Lp(n * n), Xi(n * n), tmp(n * n);
  chol_lower(X, Lx.data(), n);
  chol_lower(Psi, Lp.data(), n);
  chol_inverse(Lx.data(), Xi.data(), tmp.data(), n);
  double tr = 0;
  for (int32_t i = 0; i < n * n; ++i) tr += Psi[i] * Xi[i];
  double lmg = 0.25 * n * (n - 1) * std::log(M_PI);
  for (int32_t i = 0; i < n; ++i) lmg += std::lgamma(0.5 * (d - i));
  return 0.5 * d * chol_logdet(Lp.data(), n) - 0.5 * (d + n + 1) * chol_logdet(Lx.data(), n) - 0.5 * tr -
         0.5 * d * n * std::log(2.0) - lmg;
}

}  // namespace

TEST(Position, PathRoundTripAtOneToFourSeries) {
  for (int32_t n = 1; n <= 4; ++n)
    for (int32_t T : {1, 4}) {
      Case c = make_case(n, T, 0, 0.0, test_params(n, 0.8, 6.0, 0.4), 1.3, 11 + n);
      Params P;
      std::vector<double> path(n * n * T), q2(c.q.size()), work;
      ASSERT_TRUE(path_from_position(c.prior, c.q.data(), n, T, P, path.data(), work));
      // the path is symmetric, and Sigma_t = M_t (Z_t Z_t')^-1 M_t' has its
      // Bartlett factor back
      for (int32_t t = 0; t < T; ++t)
        for (int32_t i = 0; i < n; ++i)
          for (int32_t j = 0; j < n; ++j)
            EXPECT_EQ(path[n * n * t + i + j * n], path[n * n * t + j + i * n]);
      ASSERT_TRUE(position_from_path(P, c.prior, path.data(), n, T, q2.data(), work));
      for (size_t i = 0; i < c.q.size(); ++i)
        EXPECT_NEAR(q2[i], c.q[i], 1e-9 * (1 + std::fabs(c.q[i]))) << "n = " << n << ", T = " << T << ", i = " << i;
    }
}

TEST(Position, DiagonalOfTheBartlettFactorIsLogScaledChiSquare) {
  // Z_jj^2 = k exp(sqrt(2/k) w_j), k = dof - j; below the diagonal z by columns.
  const int32_t n = 3;
  const double dof = 7.5, wz[6] = {0.3, -1.2, 2.0, 0.5, -0.25, 1.5};
  double Z[9];
  ASSERT_TRUE(bartlett_from_position(wz, dof, n, Z));
  for (int32_t j = 0; j < n; ++j) {
    double k = dof - j;
    EXPECT_NEAR(Z[j + j * n] * Z[j + j * n], k * std::exp(std::sqrt(2 / k) * wz[j]), 1e-13 * k);
  }
  EXPECT_EQ(Z[1], 0.5);
  EXPECT_EQ(Z[2], -0.25);
  EXPECT_EQ(Z[5], 1.5);
  EXPECT_EQ(Z[3], 0.0);
  EXPECT_EQ(Z[6], 0.0);
  EXPECT_EQ(Z[7], 0.0);
  double back[6];
  position_from_bartlett(Z, dof, n, back);
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(back[i], wz[i], 1e-14 * (1 + std::fabs(wz[i])));
}

TEST(Position, DensityIsTheCentredModelTimesTheJacobianOfThePath) {
  // position_log_density(q) = log prior(phi) + log IW(Sigma_1; nu0, V0)
  //   + sum_t>=2 log IW(Sigma_t; nu, Psi_t) + log p(y | path, G)
  //   + log |d path / d (w, z)|, the last block-triangular in t: the sum of
  // log |d vech Sigma_t / d (w_t, z_t)| with Sigma_t-1 held, by differences.
  struct Row {
    int32_t n, T, p;
    double b;
  } rows[] = {{1, 3, 0, 0.0}, {2, 3, 1, 0.1}, {3, 2, 0, -0.1}, {4, 2, 2, 0.05}};
  for (const Row& r : rows) {
    const int32_t n = r.n, T = r.T, m = n * (n + 1) / 2, d = coordinate_count(n);
    Case c = make_case(n, T, r.p, r.b, test_params(n, 0.7, 5.0, 0.3), 0.8, 100 + n);
    Data data = c.data();
    std::vector<double> work;
    double value = position_log_density(data, c.prior, c.G.data(), c.q.data(), nullptr, work);
    ASSERT_TRUE(std::isfinite(value));
    Params P;
    std::vector<double> path(n * n * T), vw(8 * n * n + 64);
    ASSERT_TRUE(path_from_position(c.prior, c.q.data(), n, T, P, path.data(), work));
    Params scratch;
    double centred = log_prior_coordinates(c.q.data(), c.prior, n, scratch, vw.data());
    centred += observation_log_density(data, c.G.data(), path.data(), work);
    std::vector<double> psi(n * n), M(n * n), Z(n * n), H(n * n), S(n * n);
    for (int32_t t = 0; t < T; ++t) {
      if (t == 0) {
        psi = c.prior.V0;
      } else {
        for (int32_t i = 0; i < n; ++i)
          for (int32_t j = 0; j < n; ++j)
            psi[i + j * n] = (P.nu - n - 1) * (P.C[i + j * n] + P.a[i] * P.a[j] * path[n * n * (t - 1) + i + j * n]);
      }
      const double dof = t == 0 ? c.prior.nu0 : P.nu;
      centred += log_iw(path.data() + n * n * t, dof, psi.data(), n);
      // d vech Sigma_t / d (w_t, z_t), central differences
      ASSERT_TRUE(chol_lower(psi.data(), M.data(), n));
      auto vech = [&](const double* wz, std::vector<double>& out) {
        bartlett_from_position(wz, dof, n, Z.data());
        bartlett_inverse_product(M.data(), Z.data(), n, H.data(), S.data());
        out.clear();
        for (int32_t j = 0; j < n; ++j)
          for (int32_t i = j; i < n; ++i) out.push_back(S[i + j * n]);
      };
      std::vector<double> J(m * m), up, dn, wz(c.q.begin() + d + m * t, c.q.begin() + d + m * (t + 1));
      for (int32_t j = 0; j < m; ++j) {
        const double h = 1e-5;
        std::vector<double> wu = wz, wd = wz;
        wu[j] += h;
        wd[j] -= h;
        vech(wu.data(), up);
        vech(wd.data(), dn);
        for (int32_t i = 0; i < m; ++i) J[i + j * m] = (up[i] - dn[i]) / (2 * h);
      }
      centred -= -logdet_by_elimination(J, m);  // density of (w, z) = density of vech Sigma x |J|
    }
    EXPECT_NEAR(value, centred, 1e-6 * (1 + std::fabs(value))) << "n = " << n;
  }
}

TEST(Position, LogScaledChiSquareIntegratesToOneWithTheChiSquareMoments) {
  // n = 1, T = 1: the density minus prior and observation terms is the law of
  // w; by quadrature its mass is 1 and c = k exp(sqrt(2/k) w) has mean k and
  // variance 2k, for small and large k.
  for (double k : {1.5, 4.0, 30.0}) {
    Case c = make_case(1, 1, 0, 0.0, test_params(1, 0.6, 3.0, 0.0), 0.0, 5);
    c.prior.nu0 = k;
    Data data = c.data();
    std::vector<double> work, vw(64), path(1);
    Params P, scratch;
    const double lprior = log_prior_coordinates(c.q.data(), c.prior, 1, scratch, vw.data());
    double mass = 0, mean = 0, second = 0;
    const double h = 1e-3;
    for (double w = -80; w <= 15; w += h) {  // the left tail falls as exp(sqrt(k / 2) w)
      c.q[3] = w;
      double lp = position_log_density(data, c.prior, c.G.data(), c.q.data(), nullptr, work);
      ASSERT_TRUE(path_from_position(c.prior, c.q.data(), 1, 1, P, path.data(), work));
      double f = std::exp(lp - lprior - observation_log_density(data, c.G.data(), path.data(), work));
      double cc = k * std::exp(std::sqrt(2 / k) * w);
      mass += h * f;
      mean += h * f * cc;
      second += h * f * cc * cc;
    }
    EXPECT_NEAR(mass, 1.0, 1e-9) << k;
    EXPECT_NEAR(mean, k, 1e-8 * k) << k;
    EXPECT_NEAR(second - mean * mean, 2 * k, 1e-7 * k) << k;
  }
}

TEST(Position, GradientMatchesCentralDifferencesOverATableOfCases) {
  // Each case: series, times, regressors, the B loading, a_1 (others
  // 0.07 apart), nu - n - 1, the off-diagonal correlation of C and the
  // spread of (w, z). The tolerance is the finite differences' own error,
  // from the difference of the estimates at steps h and 2h plus rounding.
  struct Row {
    int32_t n, T, p;
    double b, a0, nu_excess, rho, w_scale;
    const char* what;
  } rows[] = {
      {1, 1, 0, 0.0, 0.7, 5.0, 0.0, 1.0, "n = 1, T = 1"},
      {1, 5, 1, 0.2, 0.7, 5.0, 0.0, 1.0, "n = 1, T = 5, x and B"},
      {2, 1, 0, 0.0, 0.8, 8.0, 0.3, 1.0, "n = 2, T = 1"},
      {2, 2, 0, 0.0, 0.8, 8.0, 0.3, 1.0, "n = 2, T = 2"},
      {2, 5, 2, 0.15, 0.8, 8.0, 0.3, 1.0, "n = 2, T = 5, x and B"},
      {3, 2, 1, -0.1, 0.6, 4.0, 0.2, 1.0, "n = 3, T = 2, x and B"},
      {3, 5, 0, 0.0, 0.6, 4.0, 0.2, 1.0, "n = 3, T = 5"},
      {4, 1, 0, 0.0, 0.75, 10.0, 0.3, 1.0, "n = 4, T = 1"},
      {4, 5, 1, 0.1, 0.75, 10.0, 0.3, 1.0, "n = 4, T = 5, x and B"},
      {2, 5, 0, 0.1, 0.002, 8.0, 0.3, 1.0, "a near 0"},
      {2, 5, 0, 0.1, 0.995, 8.0, 0.3, 1.0, "a near 1"},
      {3, 5, 0, 0.1, 0.7, 0.05, 0.3, 1.0, "nu near n + 1"},
      {3, 5, 1, 0.1, 0.7, 400.0, 0.3, 1.0, "large nu"},
      {3, 5, 0, 0.1, 0.5, 6.0, 0.995, 1.0, "nearly singular C"},
      {2, 5, 1, 0.1, 0.8, 8.0, 0.3, 3.5, "big |w|"},
  };
  for (const Row& r : rows) {
    const int32_t n = r.n, T = r.T;
    Params P = test_params(n, r.a0, r.nu_excess, r.rho);
    if (r.rho > 0.99)  // an equicorrelated C of correlation rho: nearly singular
      for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
          if (i != j) P.C[i + j * n] = r.rho * std::sqrt(P.C[i + i * n] * P.C[j + j * n]);
    expect_gradient_matches_differences(make_case(n, T, r.p, r.b, P, r.w_scale, 7 + n + T), r.what);
  }
}

TEST(Position, FixedOrderKernelsGiveTheBitsOfTheGenericLoop) {
  // n = 1 to 6 run kernels of fixed order; the loop of run-time order must
  // give the same value and gradient to the bit, with B zero, B full and B
  // with one zero column (no logarithm of that variance is taken).
  for (int32_t n = 1; n <= 6; ++n)
    for (int32_t variant = 0; variant < 3; ++variant) {
      if (variant == 2 && n == 1) continue;
      Case c = make_case(n, 6, 1, variant == 0 ? 0.0 : 0.1, test_params(n, 0.8, 6.0, 0.3), 1.0, 40 + n);
      if (variant == 2)
        for (int32_t i = 0; i < n; ++i) c.G[i + n * (1 + c.p + 1)] = 0.0;
      Data data = c.data();
      std::vector<double> work, g_fast(c.q.size()), g_generic(c.q.size());
      const double f_fast = position_log_density(data, c.prior, c.G.data(), c.q.data(), g_fast.data(), work);
      const double f_generic =
          position_log_density_generic(data, c.prior, c.G.data(), c.q.data(), g_generic.data(), work);
      ASSERT_TRUE(std::isfinite(f_fast)) << "n = " << n;
      EXPECT_EQ(std::memcmp(&f_fast, &f_generic, sizeof(double)), 0) << "n = " << n << ", variant " << variant;
      EXPECT_EQ(std::memcmp(g_fast.data(), g_generic.data(), sizeof(double) * g_fast.size()), 0)
          << "n = " << n << ", variant " << variant;
      for (size_t i = 0; i < g_fast.size(); ++i) ASSERT_EQ(g_fast[i], g_generic[i]) << "n = " << n << ", " << i;
      // With the gradient in G asked for too: the value and q-gradient keep
      // their bits, and both orders give the same bits of the G gradient.
      const size_t nk = static_cast<size_t>(n) * c.k;
      std::vector<double> h_fast(c.q.size()), h_generic(c.q.size()), G_fast(nk, NAN), G_generic(nk, NAN);
      const double f2_fast =
          position_log_density(data, c.prior, c.G.data(), c.q.data(), h_fast.data(), work, G_fast.data());
      const double f2_generic =
          position_log_density_generic(data, c.prior, c.G.data(), c.q.data(), h_generic.data(), work, G_generic.data());
      EXPECT_EQ(std::memcmp(&f2_fast, &f_fast, sizeof(double)), 0) << "n = " << n << ", variant " << variant;
      EXPECT_EQ(std::memcmp(&f2_generic, &f_fast, sizeof(double)), 0) << "n = " << n << ", variant " << variant;
      EXPECT_EQ(std::memcmp(h_fast.data(), g_fast.data(), sizeof(double) * g_fast.size()), 0)
          << "n = " << n << ", variant " << variant;
      EXPECT_EQ(std::memcmp(h_generic.data(), g_fast.data(), sizeof(double) * g_fast.size()), 0)
          << "n = " << n << ", variant " << variant;
      EXPECT_EQ(std::memcmp(G_fast.data(), G_generic.data(), sizeof(double) * nk), 0)
          << "n = " << n << ", variant " << variant;
      for (size_t i = 0; i < nk; ++i) ASSERT_TRUE(std::isfinite(G_fast[i])) << "n = " << n << ", " << i;
    }
}

TEST(Position, CoefficientGradientIsTheObservationsTermInClosedForm) {
  // sum_t Sigma_t^-1 e_t v_t', e_t = y_t - G v_t, v_t = [1; x_t; log diag
  // Sigma_t], from the path of path_from_position and a Cholesky solve, at
  // B zero (every log Sigma_jj still enters v_t), B full and B with a zero
  // column, for the fixed orders and n = 7.
  struct Row {
    int32_t n, T, p;
    double b;
    int32_t zero_col;
  } rows[] = {{1, 4, 1, 0.0, -1}, {1, 4, 1, 0.2, -1}, {2, 5, 1, 0.0, -1}, {2, 5, 2, 0.15, -1}, {3, 5, 1, 0.1, 1},
              {4, 3, 1, 0.1, -1}, {7, 2, 1, 0.05, 3}};
  for (const Row& r : rows) {
    const int32_t n = r.n, T = r.T;
    Case c = make_case(n, T, r.p, r.b, test_params(n, 0.7, 6.0, 0.2), 1.0, 90 + n + T);
    const int32_t p = c.p, k = c.k;
    if (r.zero_col >= 0)
      for (int32_t i = 0; i < n; ++i) c.G[i + n * (1 + p + r.zero_col)] = 0.0;
    Data data = c.data();
    std::vector<double> work, grad(c.q.size()), G_grad(n * k);
    ASSERT_TRUE(std::isfinite(position_log_density(data, c.prior, c.G.data(), c.q.data(), grad.data(), work, G_grad.data())));
    Params P;
    std::vector<double> path(static_cast<size_t>(n) * n * T), pw, L(n * n), e(n), expected(n * k, 0.0);
    ASSERT_TRUE(path_from_position(c.prior, c.q.data(), n, T, P, path.data(), pw));
    for (int32_t t = 0; t < T; ++t) {
      const double* S = path.data() + static_cast<size_t>(n) * n * t;
      std::vector<double> v(k);
      v[0] = 1.0;
      for (int32_t j = 0; j < p; ++j) v[1 + j] = c.x[t + j * T];
      for (int32_t j = 0; j < n; ++j) v[1 + p + j] = std::log(S[j + j * n]);
      for (int32_t i = 0; i < n; ++i) {
        e[i] = c.y[t + i * T];
        for (int32_t j = 0; j < k; ++j) e[i] -= c.G[i + n * j] * v[j];
      }
      ASSERT_TRUE(chol_lower(S, L.data(), n));
      solve_lower(L.data(), e.data(), e.data(), n);
      solve_lower_transposed(L.data(), e.data(), e.data(), n);
      for (int32_t j = 0; j < k; ++j)
        for (int32_t i = 0; i < n; ++i) expected[i + n * j] += e[i] * v[j];
    }
    double scale = 0.0;
    for (double x : expected) scale = std::max(scale, std::fabs(x));
    for (int32_t i = 0; i < n * k; ++i)
      EXPECT_NEAR(G_grad[i], expected[i], 1e-11 * (1 + scale)) << "n = " << n << ", b = " << r.b << ", entry " << i;
  }
}

TEST(Position, GradientMatchesDifferencesWithAZeroColumnOfBAndBeyondTheFixedOrders) {
  Case c = make_case(3, 5, 1, 0.2, test_params(3, 0.7, 5.0, 0.3), 1.0, 77);
  for (int32_t i = 0; i < 3; ++i) c.G[i + 3 * (1 + c.p + 1)] = 0.0;
  expect_gradient_matches_differences(c, "n = 3, B with a zero column");
  // n = 7 takes the loop of run-time order
  expect_gradient_matches_differences(make_case(7, 2, 1, 0.05, test_params(7, 0.7, 6.0, 0.2), 1.0, 78), "n = 7");
}

TEST(Position, PriorGradientMatchesTheValueAndCentralDifferences) {
  for (int32_t n = 1; n <= 4; ++n) {
    Prior pr = test_prior(n, 1 + n);
    Params P = test_params(n, 0.7, 5.0, 0.3);
    const int32_t d = coordinate_count(n);
    std::vector<double> phi(d), grad(d), work(8 * n * n + 4 * n), w2(8 * n * n + 64);
    ASSERT_TRUE(coordinates_from_params(P, n, phi.data(), work.data()));
    Params scratch;
    const double lp = log_prior_coordinates_gradient(phi.data(), pr, n, grad.data(), work.data());
    EXPECT_EQ(lp, log_prior_coordinates(phi.data(), pr, n, scratch, w2.data()));
    for (int32_t i = 0; i < d; ++i) {
      auto at = [&](double step) {
        std::vector<double> f = phi;
        f[i] += step;
        return log_prior_coordinates(f.data(), pr, n, scratch, w2.data());
      };
      const double h = 1e-5, fd1 = (at(h) - at(-h)) / (2 * h), fd2 = (at(2 * h) - at(-2 * h)) / (4 * h);
      EXPECT_NEAR(grad[i], fd1, 4 * std::fabs(fd1 - fd2) + 1e-9 * (1 + std::fabs(lp))) << "n = " << n << ", " << i;
    }
  }
}

TEST(Position, NumericalFailureIsMinusInfinityAndFalse) {
  const int32_t n = 2, T = 3, d = coordinate_count(n);
  Case c = make_case(n, T, 0, 0.1, test_params(n, 0.8, 6.0, 0.3), 1.0, 3);
  Data data = c.data();
  std::vector<double> work, grad(c.q.size()), path(n * n * T);
  Params P;
  struct Row {
    int64_t index;
    double value;
    const char* what;
  } rows[] = {
      {0, NAN, "NaN logit"},
      {d + 4, NAN, "NaN normal"},
      {d + 3, 1e6, "overflowing chi-square"},
      {d + 3, -1e6, "vanishing chi-square"},
      {n + 2, 1e3, "overflowing Sbar"},
      {d - 1, 800.0, "overflowing nu"},
  };
  for (const Row& r : rows) {
    std::vector<double> q = c.q;
    q[r.index] = r.value;
    EXPECT_EQ(position_log_density(data, c.prior, c.G.data(), q.data(), grad.data(), work), -INFINITY) << r.what;
    EXPECT_EQ(position_log_density(data, c.prior, c.G.data(), q.data(), nullptr, work), -INFINITY) << r.what;
  }
  // an indefinite C: a_1 near 1, a_2 near 0, a large off-diagonal of Sbar
  std::vector<double> q = c.q;
  q[0] = 8;
  q[1] = -8;
  q[3] = 20;
  EXPECT_EQ(position_log_density(data, c.prior, c.G.data(), q.data(), grad.data(), work), -INFINITY);
  EXPECT_FALSE(path_from_position(c.prior, q.data(), n, T, P, path.data(), work));
  // the path map refuses non-finite values and a degree of freedom d - i <= 0
  q = c.q;
  q[d + 4] = NAN;
  EXPECT_FALSE(path_from_position(c.prior, q.data(), n, T, P, path.data(), work));
  Prior low = c.prior;
  low.nu0 = 0.5;
  EXPECT_FALSE(path_from_position(low, c.q.data(), n, T, P, path.data(), work));
  EXPECT_EQ(position_log_density(data, low, c.G.data(), c.q.data(), grad.data(), work), -INFINITY);
  // a path that is not positive definite has no position
  ASSERT_TRUE(path_from_position(c.prior, c.q.data(), n, T, P, path.data(), work));
  path[n * n * 1 + 1] = path[n * n * 1 + 2] = 10 * std::sqrt(path[n * n] * path[n * n + 3]);
  EXPECT_FALSE(position_from_path(P, c.prior, path.data(), n, T, q.data(), work));
}
