// The coefficients inside the gradient-based sampler's position: the frame
// (shift and scales) from its definition, the coordinate map as an exact
// round trip, the joint density as position density plus the Gaussian
// prior of G, and the joint gradient against central finite differences in
// every coordinate (n = 1 to 3, with lags and B != 0).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "estimation/coefficient_gradient.h"
#include "estimation/coordinates.h"
#include "estimation/dense.h"
#include "estimation/position.h"

using namespace ariw::estimation;

namespace {

struct Case {
  int32_t n, T, p, k;
  Prior prior;
  std::vector<double> y, x, S0, x_joint;  // x_joint = [q; g]
  CoefficientFrame frame;
  Data data() const { return Data{n, T, p, k, y.data(), x.data()}; }
};

// Data simulated from the model at a drawn position: the regressors are
// `lags` lags of y (zeros before the start), B has diagonal b and
// off-diagonal 0.4 b, the prior of G is centred away from G with unequal sds.
Case make_case(int32_t n, int32_t T, int32_t lags, double b, uint32_t seed) {
  Case c;
  c.n = n;
  c.T = T;
  c.p = n * lags;
  c.k = 1 + c.p + n;
  const int32_t p = c.p, k = c.k, nk = n * k, d = coordinate_count(n);
  std::mt19937_64 rng(seed);
  std::normal_distribution<double> N01;
  Prior& pr = c.prior;
  pr.coef_mean.resize(nk);
  pr.coef_sd.resize(nk);
  for (int32_t q = 0; q < nk; ++q) {
    pr.coef_mean[q] = 0.1 * N01(rng);
    pr.coef_sd[q] = 0.3 + 0.2 * (q % 3);
  }
  pr.A_beta[0] = 2;
  pr.A_beta[1] = 1.5;
  pr.C_dof = n + 3;
  pr.C_mean.assign(n * n, 0.0);
  pr.V0.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) {
    pr.C_mean[i + i * n] = 0.5 + 0.1 * i;
    pr.V0[i + i * n] = 2.0 + i;
  }
  pr.nu_gamma[0] = 2;
  pr.nu_gamma[1] = 10;
  pr.nu0 = n + 4.5;
  Params P;
  P.a.resize(n);
  P.C.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) {
    P.a[i] = 0.8 - 0.07 * i;
    P.C[i + i * n] = 0.3 + 0.1 * i;
  }
  for (int32_t i = 1; i < n; ++i) P.C[i + (i - 1) * n] = P.C[i - 1 + i * n] = 0.08;
  P.nu = n + 7;
  const int64_t Dq = position_size(n, T);
  std::vector<double> q(Dq), work(8 * n * n + 64);
  EXPECT_TRUE(coordinates_from_params(P, n, q.data(), work.data()));
  for (int64_t i = d; i < Dq; ++i) q[i] = 0.8 * N01(rng);
  std::vector<double> G(nk);
  for (int32_t i = 0; i < n; ++i) {
    G[i] = 0.3 * (i + 1);
    for (int32_t j = 0; j < p; ++j) G[i + n * (1 + j)] = 0.25 / (1 + i + j);
    for (int32_t j = 0; j < n; ++j) G[i + n * (1 + p + j)] = b * (i == j ? 1.0 : 0.4);
  }
  Params Q;
  std::vector<double> path(static_cast<size_t>(n) * n * T), vw;
  EXPECT_TRUE(path_from_position(pr, q.data(), n, T, Q, path.data(), vw));
  c.y.assign(static_cast<size_t>(T) * n, 0.0);
  c.x.assign(static_cast<size_t>(T) * p, 0.0);
  std::vector<double> L(n * n), eps(n);
  for (int32_t t = 0; t < T; ++t) {
    for (int32_t l = 0; l < lags; ++l)
      for (int32_t j = 0; j < n; ++j) c.x[t + static_cast<size_t>(l * n + j) * T] = t > l ? c.y[(t - 1 - l) + j * T] : 0.0;
    const double* S = path.data() + n * n * t;
    chol_lower(S, L.data(), n);
    for (auto& v : eps) v = N01(rng);
    for (int32_t i = 0; i < n; ++i) {
      double m = G[i];
      for (int32_t j = 0; j < p; ++j) m += G[i + n * (1 + j)] * c.x[t + j * T];
      for (int32_t j = 0; j < n; ++j) m += G[i + n * (1 + p + j)] * std::log(S[j + j * n]);
      for (int32_t j = 0; j <= i; ++j) m += L[i + j * n] * eps[j];
      c.y[t + i * T] = m;
    }
  }
  // S0 with a diagonal far from 1, so that the shift lbar matters
  c.S0.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) c.S0[i + i * n] = 0.2 + 1.7 * i;
  for (int32_t i = 1; i < n; ++i) c.S0[i + (i - 1) * n] = c.S0[i - 1 + i * n] = 0.05;
  Data data = c.data();
  coefficient_frame(data, pr, c.S0.data(), c.frame);
  c.x_joint = q;
  c.x_joint.resize(Dq + nk);
  position_from_coefficients(c.frame, n, k, G.data(), c.x_joint.data() + Dq);
  return c;
}

}  // namespace

TEST(CoefficientGradient, FrameAndCoordinatesFollowTheirDefinition) {
  for (int32_t n = 1; n <= 3; ++n) {
    Case c = make_case(n, 6, 2, 0.2, 3 + n);
    const int32_t k = c.k, p = c.p, T = c.T;
    for (int32_t i = 0; i < n; ++i) {
      EXPECT_DOUBLE_EQ(c.frame.lbar[i], std::log(c.S0[i + i * n]));
      // mu: 1 / sqrt(1 / sd^2 + T / S0_ii); B: the prior sd
      const double sd = c.prior.coef_sd[i];
      EXPECT_NEAR(c.frame.scale[i], 1 / std::sqrt(1 / (sd * sd) + T / c.S0[i + i * n]), 1e-15);
      for (int32_t j = 0; j < p; ++j) {
        double xx = 0;
        for (int32_t t = 0; t < T; ++t) xx += c.x[t + j * T] * c.x[t + j * T];
        const double sj = c.prior.coef_sd[i + n * (1 + j)];
        EXPECT_NEAR(c.frame.scale[i + n * (1 + j)], 1 / std::sqrt(1 / (sj * sj) + xx / c.S0[i + i * n]), 1e-15);
      }
      for (int32_t j = 0; j < n; ++j)
        EXPECT_NEAR(c.frame.scale[i + n * (1 + p + j)], c.prior.coef_sd[i + n * (1 + p + j)], 1e-15);
    }
    // g = [mu + B lbar, PHI, B] ./ scale, and back
    std::vector<double> G(n * k), g(n * k), g2(n * k);
    for (int32_t q = 0; q < n * k; ++q) G[q] = 0.1 * q - 0.3;
    position_from_coefficients(c.frame, n, k, G.data(), g.data());
    for (int32_t i = 0; i < n; ++i) {
      double mu_star = G[i];
      for (int32_t j = 0; j < n; ++j) mu_star += G[i + n * (1 + p + j)] * c.frame.lbar[j];
      EXPECT_NEAR(g[i] * c.frame.scale[i], mu_star, 1e-14);
    }
    for (int32_t q = n; q < n * k; ++q) EXPECT_NEAR(g[q] * c.frame.scale[q], G[q], 1e-14 * (1 + std::fabs(G[q])));
    std::vector<double> back(n * k);
    coefficients_from_position(c.frame, n, k, g.data(), back.data());
    for (int32_t q = 0; q < n * k; ++q) EXPECT_NEAR(back[q], G[q], 1e-14 * (1 + std::fabs(G[q]))) << q;
  }
}

TEST(CoefficientGradient, JointGradientMatchesCentralDifferences) {
  // Each case: series, times, lags, the B loading. The value is the
  // position's density at G plus log N(vec G; m0, diag(s0)^2) (without its
  // constant); B = 0 is a point of its own, where the position's density
  // skips the logarithms of the variances but B's gradient needs them. The
  // tolerance is the finite differences' own error, from the
  // difference of the estimates at steps h and 2h plus rounding.
  struct Row {
    int32_t n, T, lags;
    double b;
  } rows[] = {{1, 1, 0, 0.3}, {1, 6, 1, 0.3}, {1, 6, 2, -0.4}, {2, 1, 0, 0.2},
              {2, 6, 1, 0.2}, {2, 5, 2, -0.15}, {2, 5, 1, 0.0}, {3, 2, 1, 0.1}, {3, 5, 1, -0.2}};
  for (const Row& r : rows) {
    const int32_t n = r.n, T = r.T;
    Case c = make_case(n, T, r.lags, r.b, 40 + 3 * n + T);
    Data data = c.data();
    const int64_t Dq = position_size(n, T), D = c.x_joint.size();
    JointWork w;
    joint_reserve(w, data);
    std::vector<double> grad(D), G(n * c.k), pw;
    const double f0 = joint_log_density(data, c.prior, c.frame, c.x_joint.data(), grad.data(), w);
    ASSERT_TRUE(std::isfinite(f0));
    EXPECT_EQ(joint_log_density(data, c.prior, c.frame, c.x_joint.data(), nullptr, w), f0);
    coefficients_from_position(c.frame, n, c.k, c.x_joint.data() + Dq, G.data());
    double expected = position_log_density(data, c.prior, G.data(), c.x_joint.data(), nullptr, pw);
    for (int32_t q = 0; q < n * c.k; ++q) {
      const double z = (G[q] - c.prior.coef_mean[q]) / c.prior.coef_sd[q];
      expected -= 0.5 * z * z;
    }
    EXPECT_NEAR(f0, expected, 1e-12 * (1 + std::fabs(f0)));
    for (int64_t i = 0; i < D; ++i) {
      auto at = [&](double step) {
        std::vector<double> x = c.x_joint;
        x[i] += step;
        return joint_log_density(data, c.prior, c.frame, x.data(), nullptr, w);
      };
      const double h = 1e-5 * (1 + std::fabs(c.x_joint[i]));
      const double fd1 = (at(h) - at(-h)) / (2 * h), fd2 = (at(2 * h) - at(-2 * h)) / (4 * h);
      const double rounding = 1e-15 * (1 + std::fabs(f0)) / h;
      const double tol = 4 * std::fabs(fd1 - fd2) + 10 * rounding + 1e-9 * std::fabs(grad[i]);
      EXPECT_NEAR(grad[i], fd1, tol) << "n = " << n << ", T = " << T << ", lags = " << r.lags << ", coordinate " << i
                                     << (i >= Dq ? " (coefficients)" : "");
    }
  }
}

TEST(CoefficientGradient, OutsideTheSupportIsMinusInfinity) {
  Case c = make_case(2, 4, 1, 0.2, 9);
  Data data = c.data();
  JointWork w;
  joint_reserve(w, data);
  std::vector<double> grad(c.x_joint.size());
  std::vector<double> x = c.x_joint;
  x.back() = std::nan("");
  EXPECT_EQ(joint_log_density(data, c.prior, c.frame, x.data(), grad.data(), w), -INFINITY);
  x = c.x_joint;
  x[position_size(2, 4)] = 1e308;  // a coefficient that overflows the residuals
  EXPECT_EQ(joint_log_density(data, c.prior, c.frame, x.data(), grad.data(), w), -INFINITY);
  x = c.x_joint;
  x[coordinate_count(2) - 1] = 1e6;  // nu overflows
  EXPECT_EQ(joint_log_density(data, c.prior, c.frame, x.data(), grad.data(), w), -INFINITY);
}
