// The estimator's preparation against independent solutions: least squares
// against the normal equations solved in long double (n = 1..4, with lags
// and exogenous columns), the minimum-norm solution for a repeated column,
// the symmetric eigen-decomposition by its defining identities, the
// collinearity flags on residuals made singular by construction, the power
// function, and the checks of the record-level call.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "estimation/collinearity.h"
#include "estimation/least_squares.h"
#include "estimation/prepare_model.h"
#include "estimation/scalar_math.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::estimation;
using ariw::testing::allocation_failure_sweep;
using ariw::testing::raised;
using ariw::testing::set;
using ariw::testing::stack;
using ariw::testing::values;

namespace {

// T rows of n series of a stationary VAR(1) with noise, their `lags` lags
// and q exogenous columns (a trend and normal noise), as the estimator
// reads them.
void simulated(int32_t T, int32_t n, int32_t lags, int32_t q, uint32_t seed, std::vector<double>& y,
               std::vector<double>& x) {
  std::mt19937_64 g(seed);
  std::normal_distribution<double> z;
  const int32_t Tall = T + lags;
  std::vector<double> Y(static_cast<size_t>(Tall) * n, 0.0);
  for (int32_t t = 1; t < Tall; ++t)
    for (int32_t i = 0; i < n; ++i)
      Y[t + static_cast<size_t>(i) * Tall] = 0.5 * Y[t - 1 + static_cast<size_t>(i) * Tall] + 1.0 + (i + 1) * z(g);
  const int32_t p = n * lags + q;
  y.assign(static_cast<size_t>(T) * n, 0.0);
  x.assign(static_cast<size_t>(T) * p, 0.0);
  for (int32_t t = 0; t < T; ++t) {
    for (int32_t i = 0; i < n; ++i) y[t + static_cast<size_t>(i) * T] = Y[lags + t + static_cast<size_t>(i) * Tall];
    for (int32_t l = 1; l <= lags; ++l)
      for (int32_t i = 0; i < n; ++i)
        x[t + static_cast<size_t>((l - 1) * n + i) * T] = Y[lags + t - l + static_cast<size_t>(i) * Tall];
    for (int32_t c = 0; c < q; ++c)
      x[t + static_cast<size_t>(n * lags + c) * T] = c == 0 ? (t + 1.0) / T : 3.0 * z(g);
  }
}

// G by the normal equations (W'W) B = W'y in long double (Cholesky), and S.
void normal_equations(const std::vector<double>& y, const std::vector<double>& x, int32_t T, int32_t n, int32_t p,
                      std::vector<long double>& G, std::vector<long double>& S, std::vector<long double>& dinv) {
  const int32_t k = 1 + p;
  auto w = [&](int32_t t, int32_t j) -> long double { return j == 0 ? 1.0L : x[t + static_cast<size_t>(j - 1) * T]; };
  std::vector<long double> M(k * k), L(k * k, 0.0L), B(k * n);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) {
      long double s = 0;
      for (int32_t t = 0; t < T; ++t) s += w(t, i) * w(t, j);
      M[i + j * k] = s;
    }
  for (int32_t j = 0; j < k; ++j) {
    long double d = M[j + j * k];
    for (int32_t m = 0; m < j; ++m) d -= L[j + m * k] * L[j + m * k];
    L[j + j * k] = std::sqrt(d);
    for (int32_t i = j + 1; i < k; ++i) {
      long double s = M[i + j * k];
      for (int32_t m = 0; m < j; ++m) s -= L[i + m * k] * L[j + m * k];
      L[i + j * k] = s / L[j + j * k];
    }
  }
  auto solve = [&](std::vector<long double>& b) {
    for (int32_t i = 0; i < k; ++i) {
      for (int32_t m = 0; m < i; ++m) b[i] -= L[i + m * k] * b[m];
      b[i] /= L[i + i * k];
    }
    for (int32_t i = k - 1; i >= 0; --i) {
      for (int32_t m = i + 1; m < k; ++m) b[i] -= L[m + i * k] * b[m];
      b[i] /= L[i + i * k];
    }
  };
  G.assign(n * k, 0.0L);
  for (int32_t c = 0; c < n; ++c) {
    std::vector<long double> b(k);
    for (int32_t j = 0; j < k; ++j) {
      long double s = 0;
      for (int32_t t = 0; t < T; ++t) s += w(t, j) * y[t + static_cast<size_t>(c) * T];
      b[j] = s;
    }
    solve(b);
    for (int32_t j = 0; j < k; ++j) G[c + j * n] = b[j];
  }
  dinv.assign(k, 0.0L);
  for (int32_t j = 0; j < k; ++j) {
    std::vector<long double> e(k, 0.0L);
    e[j] = 1;
    solve(e);
    dinv[j] = e[j];
  }
  std::vector<long double> E(static_cast<size_t>(T) * n);
  for (int32_t c = 0; c < n; ++c)
    for (int32_t t = 0; t < T; ++t) {
      long double f = 0;
      for (int32_t j = 0; j < k; ++j) f += w(t, j) * G[c + j * n];
      E[t + static_cast<size_t>(c) * T] = y[t + static_cast<size_t>(c) * T] - f;
    }
  S.assign(n * n, 0.0L);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) {
      long double s = 0;
      for (int32_t t = 0; t < T; ++t) s += E[t + static_cast<size_t>(i) * T] * E[t + static_cast<size_t>(j) * T];
      S[i + j * n] = s / (T - k);
    }
}

double relative_gap(const std::vector<double>& got, const std::vector<long double>& want) {
  long double scale = 0, gap = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    scale = std::fmax(scale, std::fabs(want[i]));
    gap = std::fmax(gap, std::fabs(got[i] - want[i]));
  }
  return static_cast<double>(gap / scale);
}

}  // namespace

TEST(LeastSquares, MatchesTheNormalEquationsWithLagsAndExogenousColumns) {
  struct Case {
    int32_t n, lags, q, T;
  };
  for (const Case& c : {Case{1, 0, 0, 30}, Case{1, 2, 1, 40}, Case{2, 1, 0, 25}, Case{2, 2, 2, 60},
                        Case{3, 1, 1, 50}, Case{4, 2, 2, 120}, Case{4, 1, 0, 12}}) {
    std::vector<double> y, x;
    simulated(c.T, c.n, c.lags, c.q, 11 + c.n * 7 + c.lags, y, x);
    const int32_t p = c.n * c.lags + c.q;
    LeastSquaresFit fit;
    least_squares(y.data(), p ? x.data() : nullptr, c.T, c.n, p, fit);
    std::vector<long double> G, S, dinv;
    normal_equations(y, x, c.T, c.n, p, G, S, dinv);
    SCOPED_TRACE(::testing::Message() << "n = " << c.n << ", lags = " << c.lags << ", q = " << c.q);
    EXPECT_EQ(fit.rank, 1 + p);
    EXPECT_LT(relative_gap(fit.G, G), 1e-13);
    EXPECT_LT(relative_gap(fit.S, S), 1e-13);
    for (int32_t i = 0; i < c.n; ++i)
      for (int32_t j = 0; j < c.n; ++j) EXPECT_EQ(fit.S[i + j * c.n], fit.S[j + i * c.n]);  // exactly symmetric
    for (int32_t j = 0; j <= p; ++j)
      for (int32_t i = 0; i < c.n; ++i) {
        const long double se = std::sqrt(S[i + i * c.n] * dinv[j]);
        EXPECT_NEAR(fit.se[i + j * c.n], static_cast<double>(se), 1e-13 * static_cast<double>(se));
      }
  }
}

TEST(LeastSquares, RepeatedColumnGivesTheMinimumNormSolution) {
  // W = [1, x, z, z]: the coefficient of z split evenly between the copies
  // (the minimum-norm solution), the residuals those of [1, x, z] (S
  // divides their cross-products by T less the number of columns, as before).
  const int32_t T = 40, n = 2;
  std::vector<double> y, x;
  simulated(T, n, 1, 1, 5, y, x);
  LeastSquaresFit once, twice;
  least_squares(y.data(), x.data(), T, n, 3, once);
  std::vector<double> x2(x);
  x2.insert(x2.end(), x.begin() + 2 * T, x.begin() + 3 * T);
  least_squares(y.data(), x2.data(), T, n, 4, twice);
  EXPECT_EQ(twice.rank, 4);
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t j = 0; j < 3; ++j) EXPECT_NEAR(twice.G[i + j * n], once.G[i + j * n], 1e-12);
    EXPECT_NEAR(twice.G[i + 3 * n], once.G[i + 3 * n] / 2, 1e-12);
    EXPECT_NEAR(twice.G[i + 4 * n], once.G[i + 3 * n] / 2, 1e-12);
  }
  for (int32_t i = 0; i < n * n; ++i)
    EXPECT_NEAR(twice.S[i] * (T - 5), once.S[i] * (T - 4), 1e-12 * std::fabs(once.S[0]) * T);
}

TEST(SymmetricEigen, SatisfiesAVEqualsVDAndOrthogonality) {
  std::mt19937_64 g(3);
  std::normal_distribution<double> z;
  for (int32_t n : {1, 2, 3, 5, 8}) {
    std::vector<double> A(n * n), V(n * n), d(n);
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i <= j; ++i) A[i + j * n] = A[j + i * n] = z(g);
    symmetric_eigen(A.data(), n, d.data(), V.data());
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i) {
        double av = 0, vv = 0;
        for (int32_t m = 0; m < n; ++m) {
          av += A[i + m * n] * V[m + j * n];
          vv += V[m + i * n] * V[m + j * n];
        }
        EXPECT_NEAR(av, V[i + j * n] * d[j], 1e-13 * n);
        EXPECT_NEAR(vv, i == j ? 1.0 : 0.0, 1e-14 * n);
      }
  }
  // The closed form at n = 2: eigenvalues 1 -+ r of the correlation [1 r; r 1].
  const double R[] = {1.0, 0.3, 0.3, 1.0};
  double V2[4], d2[2];
  symmetric_eigen(R, 2, d2, V2);
  EXPECT_NEAR(std::fmin(d2[0], d2[1]), 0.7, 1e-15);
  EXPECT_NEAR(std::fmax(d2[0], d2[1]), 1.3, 1e-15);
}

TEST(ResidualCollinearity, FlagsTheSeriesThatMakeTheCovarianceSingular) {
  const double sd_y[] = {1.0, 1.0, 1.0};
  Collinearity c;
  // Well apart: nothing flagged, the smallest eigenvalue 1 - 0.5 of [1 .5; .5 1] (scaled by 4 and 9).
  const double S2[] = {4.0, 3.0, 3.0, 9.0};
  residual_collinearity(S2, sd_y, 2, c);
  EXPECT_NEAR(c.eig, 0.5, 1e-15);
  EXPECT_EQ(c.singular, (std::vector<uint8_t>{0, 0}));
  EXPECT_NEAR(std::fabs(c.weights[0]), std::sqrt(0.5), 1e-15);
  // Series 3 = series 1 - series 2 exactly: S = M M' of rank 2; the three flagged.
  const double M[] = {1.0, 0.2, 0.8, 0.5, 1.0, -0.5};  // rows: series, columns: factors (3-by-2)
  double S3[9];
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) S3[i + 3 * j] = M[i] * M[j] + M[i + 3] * M[j + 3];
  residual_collinearity(S3, sd_y, 3, c);
  EXPECT_LT(c.eig, 1e-12);
  EXPECT_EQ(c.singular, (std::vector<uint8_t>{1, 1, 1}));
  // Series 2 predicted exactly (residual variance 0): it alone is flagged.
  const double S0[] = {2.0, 0.0, 0.3, 0.0, 0.0, 0.0, 0.3, 0.0, 1.0};
  residual_collinearity(S0, sd_y, 3, c);
  EXPECT_EQ(c.singular, (std::vector<uint8_t>{0, 1, 0}));
}

TEST(ScalarMath, PowerExactForWholePowersAndCloseOtherwise) {
  EXPECT_EQ(xpow(3.0, 0.0), 1.0);
  EXPECT_EQ(xpow(3.0, 1.0), 3.0);
  EXPECT_EQ(xpow(7.0, 2.0), 49.0);
  EXPECT_EQ(xpow(12.0, 5.0), 248832.0);
  // otherwise exp(y log x): the rounding of y log x grows with it
  for (double b : {2.0, 3.0, 10.0, 0.37})
    for (double e : {0.5, 1.5, 2.25, 70.0, 100.5}) {
      const double want = std::pow(b, e);
      EXPECT_NEAR(xpow(b, e), want, 4e-16 * (1.0 + std::fabs(e * std::log(b))) * want) << b << "^" << e;
    }
}

TEST_F(LeakCheckedTest, PrepareModelRefusesInputsThatDoNotFit) {
  RealArray y(stack(), 2), x(stack(), 2), lags(stack(), 2), shrink(stack(), 2);
  RealArray G(stack(), 2), S(stack(), 2), se(stack(), 2), col(stack(), 2), prior(stack(), 2);
  auto call = [&] { prepare_model(stack(), {y, x, lags, shrink}, {G, S, se, col, prior}); };
  const std::vector<double> y6 = {1, 3, 2, 5, 4, 6};
  set(y, {6, 1}, y6);
  set(x, {6, 1}, {0, 1, 3, 2, 5, 4});
  set(lags, {1, 1}, {1});
  set(shrink, {4, 1}, {0, 0.2, 0.5, 1});
  ASSERT_EQ(raised(call), "");
  EXPECT_EQ(values(prior).size(), 2u * 3 + 6 + 2);
  set(lags, {1, 1}, {2});  // more lags than columns of x
  EXPECT_EQ(raised(call), "ariw:estimator:badInput");
  set(lags, {1, 1}, {1});
  set(shrink, {3, 1}, {0, 0.2, 0.5});
  EXPECT_EQ(raised(call), "ariw:estimator:badInput");
  set(shrink, {4, 1}, {0, 0.0, 0.5, 1});  // tightness 0
  EXPECT_EQ(raised(call), "ariw:estimator:badInput");
  set(shrink, {4, 1}, {0, 0.2, 0.5, 1});
  // collinear columns (all 1) still fit while T = 6 > 1 + p; not at T = 1 + p
  set(x, {6, 4}, std::vector<double>(24, 1.0));
  set(lags, {1, 1}, {0});
  EXPECT_EQ(raised(call), "");
  set(x, {6, 5}, std::vector<double>(30, 1.0));
  EXPECT_EQ(raised(call), "ariw:estimator:badInput");
  set(x, {5, 1}, {0, 1, 3, 2, 5});
  EXPECT_EQ(raised(call), "ariw:estimator:badInput");
  set(x, {6, 1}, {0, 1, NAN, 2, 5, 4});
  EXPECT_EQ(raised(call), "ariw:estimator:badInput");
}

TEST_F(LeakCheckedTest, PrepareModelReleasesEverythingWhenAnAllocationFails) {
  std::vector<double> yv, xv;
  simulated(30, 2, 1, 1, 9, yv, xv);
  const long count = allocation_failure_sweep([&] {
    RealArray y(stack(), 2), x(stack(), 2), lags(stack(), 2), shrink(stack(), 2);
    RealArray G(stack(), 2), S(stack(), 2), se(stack(), 2), col(stack(), 2), prior(stack(), 2);
    set(y, {30, 2}, yv);
    set(x, {30, 3}, xv);
    set(lags, {1, 1}, {1});
    set(shrink, {5, 1}, {0, 0, 0.2, 0.5, 1});
    prepare_model(stack(), {y, x, lags, shrink}, {G, S, se, col, prior});
  });
  EXPECT_GT(count, 0);
}
