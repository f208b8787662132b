// The estimator's pieces against independent truths: the streams' laws and
// counters, the coordinate map's Jacobian by finite differences, the
// filter's likelihood estimate against a closed form (T = 1) and by
// quadrature (n = 1, T = 2, its unbiasedness), and the coefficient draw's
// moments against the closed form of the regression.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "estimation/chain.h"
#include "estimation/coef_draw.h"
#include "estimation/coordinates.h"
#include "estimation/dense.h"
#include "estimation/filter.h"
#include "estimation/random_stream.h"

using namespace ariw::estimation;

namespace {

Prior simple_prior(int32_t n, int32_t k) {
  Prior pr;
  pr.coef_mean.assign(n * k, 0.0);
  pr.coef_sd.assign(n * k, 1.0);
  pr.A_beta[0] = 2;
  pr.A_beta[1] = 1.5;
  pr.C_dof = n + 3;
  pr.C_mean.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) pr.C_mean[i + i * n] = 0.5 + 0.1 * i;
  pr.nu_gamma[0] = 2;
  pr.nu_gamma[1] = 10;
  pr.V0.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) pr.V0[i + i * n] = 2.0 + i;
  if (n > 1) pr.V0[1] = pr.V0[n] = 0.3;
  pr.nu0 = n + 5;
  return pr;
}

Params params_n(int32_t n, int32_t k) {
  Params P;
  P.a.assign(n, 0.8);
  if (n > 1) P.a[1] = 0.6;
  P.C.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) P.C[i + i * n] = 0.4 + 0.2 * i;
  if (n > 1) P.C[1] = P.C[n] = 0.1;
  P.nu = n + 9;
  P.G.assign(n * k, 0.0);
  return P;
}

}  // namespace

TEST(RandomStream, SameCounterSameDrawsOtherCounterOthers) {
  RandomStream a = random_stream(7, 2, 5, Purpose::filter, 1), b = random_stream(7, 2, 5, Purpose::filter, 1);
  RandomStream c = random_stream(7, 2, 6, Purpose::filter, 1), d = random_stream(7, 3, 5, Purpose::filter, 1);
  for (int i = 0; i < 100; ++i) {
    double x = normal(a);
    EXPECT_EQ(x, normal(b));
    EXPECT_NE(x, normal(c));
    EXPECT_NE(x, normal(d));
  }
}

TEST(RandomStream, MomentsOfUniformNormalAndChiSquare) {
  // Means and variances within 5 standard errors of the laws' own.
  const int M = 200000;
  struct Law {
    double dof;  // 0: uniform, -1: normal, > 0: chi-square
    double mean, var;
  } laws[] = {{0, 0.5, 1.0 / 12}, {-1, 0, 1}, {0.6, 0.6, 1.2}, {3.5, 3.5, 7}, {40, 40, 80}};
  for (const Law& law : laws) {
    RandomStream s = random_stream(11, 1, 1, Purpose::path);
    double sum = 0, sum2 = 0;
    for (int i = 0; i < M; ++i) {
      double x = law.dof == 0 ? uniform(s) : law.dof < 0 ? normal(s) : chi_square(s, law.dof);
      sum += x;
      sum2 += x * x;
    }
    double m = sum / M, v = sum2 / M - m * m;
    EXPECT_NEAR(m, law.mean, 5 * std::sqrt(law.var / M)) << law.dof;
    EXPECT_NEAR(v, law.var, 5 * law.var * std::sqrt(2.0 / M) * (law.dof > 0 ? 2.5 : 1.5)) << law.dof;
  }
}

TEST(Coordinates, RoundTripAndJacobianByFiniteDifferences) {
  // log_prior_coordinates = log prior(a, C, nu) + log |d(a, vech C, nu)/d phi|;
  // the Jacobian term is checked against the determinant of a numerical
  // derivative of the map phi -> (a, vech C, nu), at n = 1, 2, 3.
  for (int32_t n = 1; n <= 3; ++n) {
    const int32_t d = coordinate_count(n), k = 1 + n;
    Prior pr = simple_prior(n, k);
    Params P = params_n(n, k);
    std::vector<double> phi(d), work(4 * n * n + 64);
    ASSERT_TRUE(coordinates_from_params(P, n, phi.data(), work.data()));
    Params Q;
    ASSERT_TRUE(params_from_coordinates(phi.data(), n, Q, work.data()));
    for (int32_t i = 0; i < n * n; ++i) EXPECT_NEAR(Q.C[i], P.C[i], 1e-12);
    EXPECT_NEAR(Q.nu, P.nu, 1e-12);
    auto image = [&](const std::vector<double>& f) {
      Params R;
      std::vector<double> w(4 * n * n + 64), out;
      params_from_coordinates(f.data(), n, R, w.data());
      for (double v : R.a) out.push_back(v);
      for (int32_t j = 0; j < n; ++j)
        for (int32_t i = j; i < n; ++i) out.push_back(R.C[i + j * n]);
      out.push_back(R.nu);
      return out;
    };
    std::vector<double> J(d * d), L(d * d);
    const double h = 1e-6;
    for (int32_t j = 0; j < d; ++j) {
      std::vector<double> up = phi, dn = phi;
      up[j] += h;
      dn[j] -= h;
      std::vector<double> fu = image(up), fd = image(dn);
      for (int32_t i = 0; i < d; ++i) J[i + j * d] = (fu[i] - fd[i]) / (2 * h);
    }
    // |det J| by Gaussian elimination with partial pivoting
    double logdet = 0;
    for (int32_t c = 0; c < d; ++c) {
      int32_t piv = c;
      for (int32_t r = c + 1; r < d; ++r)
        if (std::fabs(J[r + c * d]) > std::fabs(J[piv + c * d])) piv = r;
      for (int32_t q = 0; q < d; ++q) std::swap(J[c + q * d], J[piv + q * d]);
      logdet += std::log(std::fabs(J[c + c * d]));
      for (int32_t r = c + 1; r < d; ++r) {
        double f = J[r + c * d] / J[c + c * d];
        for (int32_t q = c; q < d; ++q) J[r + q * d] -= f * J[c + q * d];
      }
    }
    // the prior alone, from its own formula
    double lp = 0;
    double al = pr.A_beta[0], be = pr.A_beta[1];
    for (double a : P.a)
      lp += (al - 1) * std::log(a) + (be - 1) * std::log(1 - a) - (std::lgamma(al) + std::lgamma(be) - std::lgamma(al + be));
    // Wishart(d, S) at C with S diagonal
    double dof = pr.C_dof, ldS = 0, tr = 0;
    std::vector<double> Lc(n * n);
    ASSERT_TRUE(chol_lower(P.C.data(), Lc.data(), n));
    for (int32_t i = 0; i < n; ++i) {
      double s = pr.C_mean[i + i * n] / dof;
      ldS += std::log(s);
      tr += P.C[i + i * n] / s;
    }
    lp += 0.5 * (dof - n - 1) * chol_logdet(Lc.data(), n) - 0.5 * tr - 0.5 * dof * n * std::log(2.0) - 0.5 * dof * ldS -
          log_multigamma(0.5 * dof, n);
    double v = P.nu - n - 1, sh = pr.nu_gamma[0], sc = pr.nu_gamma[1];
    lp += (sh - 1) * std::log(v) - v / sc - std::lgamma(sh) - sh * std::log(sc);
    Params scratch;
    EXPECT_NEAR(log_prior_coordinates(phi.data(), pr, n, scratch, work.data()), lp + logdet, 1e-5) << "n = " << n;
  }
}

TEST(Coordinates, OutsideTheSupportIsMinusInfinity) {
  // a near 1 with a strong off-diagonal Sbar makes C = Sbar .* (1 - a a') indefinite.
  const int32_t n = 2, d = coordinate_count(n);
  std::vector<double> phi(d, 0.0), work(4 * n * n + 64);
  phi[0] = 8;     // a_1 ~ 1
  phi[1] = -8;    // a_2 ~ 0
  phi[3] = 20;    // L_21 large: Sbar nearly singular with a big off-diagonal
  Prior pr = simple_prior(n, 1 + n);
  Params P;
  EXPECT_FALSE(params_from_coordinates(phi.data(), n, P, work.data()));
  EXPECT_EQ(log_prior_coordinates(phi.data(), pr, n, P, work.data()), -INFINITY);
}

namespace {

// log of the multivariate t density with nu - n + 1 degrees of freedom and
// scale Psi / (nu - n + 1), from its textbook form.
double log_mvt(const std::vector<double>& e, const std::vector<double>& Psi, double nu, int32_t n) {
  double df = nu - n + 1;
  std::vector<double> Sc(n * n), L(n * n), w(n);
  for (int32_t i = 0; i < n * n; ++i) Sc[i] = Psi[i] / df;
  chol_lower(Sc.data(), L.data(), n);
  double q = chol_quadratic(L.data(), e.data(), w.data(), n);
  return std::lgamma(0.5 * (df + n)) - std::lgamma(0.5 * df) - 0.5 * n * std::log(df * M_PI) -
         0.5 * chol_logdet(L.data(), n) - 0.5 * (df + n) * std::log1p(q / df);
}

}  // namespace

TEST(Filter, OneObservationGivesTheExactPredictiveDensity) {
  // T = 1 with B = 0: the estimate is the multivariate t density of y_1 under
  // IW(nu0, V0), whatever the particles.
  for (int32_t n = 1; n <= 4; ++n) {
    const int32_t k = 1 + n, T = 2;
    Prior pr = simple_prior(n, k);
    Params P = params_n(n, k);
    std::vector<double> y(T * n), x(T * n, 0.0);
    for (int32_t i = 0; i < n; ++i) y[0 + i * T] = 0.7 - 0.4 * i, y[1 + i * T] = 0.1;
    Data one{n, 1, 0, k, y.data(), x.data()};
    std::vector<double> y1(n), x1(n, 0.0);
    for (int32_t i = 0; i < n; ++i) y1[i] = y[i * T];
    one.y = y1.data();
    one.x = x1.data();
    FilterWork w;
    filter_reserve(w, n, 1, 7);
    RandomStream rs = random_stream(1, 1, 1, Purpose::filter);
    double ll = run_filter(one, P, pr, w, rs, nullptr);
    EXPECT_NEAR(ll, log_mvt(y1, pr.V0, pr.nu0, n), 1e-12) << "n = " << n;
  }
}

TEST(Filter, LikelihoodEstimateIsUnbiasedAgainstQuadrature) {
  // n = 1, T = 2, B = 0: p(y_1, y_2) = p(y_1) E[t(y_2; k (C + a^2 S), nu) | y_1]
  // with S | y_1 ~ IW(nu0 + 1, V0 + y_1^2), an inverse gamma, by quadrature.
  // The mean of exp(log estimate - log truth) over many runs is 1 within
  // 5 standard errors, for N = 2 and N = 20; B != 0 too, where the truth
  // p(y_1, y_2) is integrated over S_1 and S_2 with the mean's B log S term.
  const int32_t n = 1, k = 3, T = 2;  // one regressor: G = [mu, PHI, B]
  Prior pr = simple_prior(n, k);
  Params P = params_n(n, k);
  std::vector<double> y = {0.9, -1.7}, x = {0.0, 0.0};
  auto log_ig = [](double s, double d, double psi) {  // IW(d, psi) at s, n = 1
    return 0.5 * d * std::log(0.5 * psi) - std::lgamma(0.5 * d) - (0.5 * d + 1) * std::log(s) - 0.5 * psi / s;
  };
  auto log_norm = [](double e, double s) { return -0.5 * std::log(2 * M_PI * s) - 0.5 * e * e / s; };
  for (double b : {0.0, 0.3}) {
    P.G = {0.0, 0.0, b};  // [mu, PHI, B]
    // Truth: int int N(y1 - b log s1; s1) IW(s1; nu0, V0) N(y2 - b log s2; s2) IW(s2; nu, kk (C + a^2 s1)) ds1 ds2
    // on a log grid.
    double kk = P.nu - 2, truth = 0;
    const int Q = 1500;
    const double lo = std::log(1e-3), hi = std::log(1e3), h = (hi - lo) / Q;
    std::vector<double> inner(Q);
    for (int i = 0; i < Q; ++i) {
      double s1 = std::exp(lo + (i + 0.5) * h), psi = kk * (P.C[0] + P.a[0] * P.a[0] * s1), acc = 0;
      for (int j = 0; j < Q; ++j) {
        double s2 = std::exp(lo + (j + 0.5) * h);
        acc += std::exp(log_norm(y[1] - b * std::log(s2), s2) + log_ig(s2, P.nu, psi)) * s2 * h;
      }
      truth += std::exp(log_norm(y[0] - b * std::log(s1), s1) + log_ig(s1, pr.nu0, pr.V0[0])) * s1 * h * acc;
    }
    double log_truth = std::log(truth);
    Data data{n, T, 1, k, y.data(), x.data()};
    for (int32_t N : {2, 20}) {
      FilterWork w;
      filter_reserve(w, n, T, N);
      const int R = 40000;
      double sum = 0, sum2 = 0;
      for (int r = 0; r < R; ++r) {
        RandomStream rs = random_stream(3, 1, r + 1, Purpose::filter);
        double z = std::exp(run_filter(data, P, pr, w, rs, nullptr) - log_truth);
        sum += z;
        sum2 += z * z;
      }
      double m = sum / R, se = std::sqrt((sum2 / R - m * m) / R);
      EXPECT_NEAR(m, 1.0, 5 * se) << "b = " << b << ", N = " << N;
      EXPECT_LT(se, 0.02);
    }
  }
}

TEST(Filter, AnIndefiniteScaleIsARejectionNotACrash) {
  const int32_t n = 2, T = 3, k = 1 + n + n;
  Prior pr = simple_prior(n, k);
  Params P = params_n(n, k);
  P.C = {1.0, 2.0, 2.0, 1.0};  // indefinite
  std::vector<double> y(T * n, 0.5), x(T * n, 0.0);
  Data data{n, T, n, k, y.data(), x.data()};
  FilterWork w;
  filter_reserve(w, n, T, 5);
  RandomStream rs = random_stream(1, 1, 1, Purpose::filter);
  EXPECT_EQ(run_filter(data, P, pr, w, rs, nullptr), -INFINITY);
}

TEST(CoefDraw, MomentsMatchTheClosedFormAtTwoSeries) {
  // n = 2, k = 4 (mu, one regressor, B): the posterior of vec G is
  // N(V b, V), V = (P0 + sum_t (w w') kron S_t^-1)^-1, here with the path's
  // S_t all equal to S, so that V = (P0 + (W'W) kron S^-1)^-1.
  const int32_t n = 2, T = 6, p = 1, k = 1 + p + n, D = n * k;
  Prior pr = simple_prior(n, k);
  for (int32_t q = 0; q < D; ++q) pr.coef_sd[q] = 0.5 + 0.1 * q, pr.coef_mean[q] = 0.05 * q;
  std::vector<double> y(T * n), x(T * p);
  for (int32_t t = 0; t < T; ++t) {
    x[t] = std::sin(t + 1.0);
    y[t] = 0.3 * t - 1, y[t + T] = std::cos(2.0 * t);
  }
  std::vector<double> S = {1.3, 0.4, 0.4, 0.8}, path(4 * T), inv(4 * T), lv(2 * T), ld(T), work;
  for (int32_t t = 0; t < T; ++t)
    for (int q = 0; q < 4; ++q) path[4 * t + q] = S[q] * (1 + 0.1 * t);
  ASSERT_TRUE(path_factors(path.data(), n, T, inv.data(), lv.data(), ld.data(), work));
  // Closed form by direct assembly of the stacked design.
  std::vector<double> Pm(D * D, 0.0), b(D, 0.0);
  for (int32_t q = 0; q < D; ++q) {
    Pm[q + q * D] = 1 / (pr.coef_sd[q] * pr.coef_sd[q]);
    b[q] = Pm[q + q * D] * pr.coef_mean[q];
  }
  for (int32_t t = 0; t < T; ++t) {
    double wt[4] = {1, x[t], lv[2 * t], lv[2 * t + 1]};
    const double* Si = &inv[4 * t];
    // X_t = kron(w', I_2): row i, column (c, j) = w_c delta_ij
    for (int32_t r = 0; r < D; ++r)
      for (int32_t c = 0; c < D; ++c) Pm[r + c * D] += wt[r / n] * wt[c / n] * Si[(r % n) + (c % n) * n];
    for (int32_t r = 0; r < D; ++r)
      b[r] += wt[r / n] * (Si[(r % n)] * y[t] + Si[(r % n) + n] * y[t + T]);
  }
  std::vector<double> L(D * D), V(D * D), tmp(D * D), mean(D);
  ASSERT_TRUE(chol_lower(Pm.data(), L.data(), D));
  chol_inverse(L.data(), V.data(), tmp.data(), D);
  for (int32_t r = 0; r < D; ++r) {
    mean[r] = 0;
    for (int32_t c = 0; c < D; ++c) mean[r] += V[r + c * D] * b[c];
  }
  Data data{n, T, p, k, y.data(), x.data()};
  const int M = 40000;
  std::vector<double> G(D), s1(D, 0.0), s2(D * D, 0.0), w2;
  for (int m = 0; m < M; ++m) {
    RandomStream rs = random_stream(5, 1, m + 1, Purpose::coefficients);
    ASSERT_TRUE(coef_draw(data, pr, inv.data(), lv.data(), rs, G.data(), w2));
    for (int32_t r = 0; r < D; ++r) {
      s1[r] += G[r];
      for (int32_t c = 0; c < D; ++c) s2[r + c * D] += G[r] * G[c];
    }
  }
  for (int32_t r = 0; r < D; ++r) {
    double m = s1[r] / M, sd = std::sqrt(V[r + r * D]);
    EXPECT_NEAR(m, mean[r], 5 * sd / std::sqrt(M)) << r;
    for (int32_t c = 0; c < D; ++c) {
      double cov = s2[r + c * D] / M - m * (s1[c] / M);
      double scale = std::sqrt(V[r + r * D] * V[c + c * D]);
      EXPECT_NEAR(cov, V[r + c * D], 6 * scale * std::sqrt(2.0 / M)) << r << "," << c;
    }
  }
}
