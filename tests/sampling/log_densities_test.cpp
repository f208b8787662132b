/*
 * Checks the multivariate normal log density and the inverse Wishart kernel against numerical
 * integration, hand-worked values and the identifiers of raised errors. A test fills the fixture's
 * arrays with set, then calls mvn or iw, which read whatever the arrays hold at that moment.
 * Contents carry over between calls within a test, so the failure tests change one input at a time
 * and rely on the rest staying put. The inverse is an input of its own: a test that needs a true
 * density must set Sinv to match S.
 */
#include <cmath>
#include <limits>
#include <optional>

#include "sampling/log_densities.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

struct DensityArgs {
  RealArray x{stack(), 1}, m{stack(), 1}, S{stack(), 2}, Sinv{stack(), 2};
  DensityWork work{stack()};
};

// The arrays live from SetUp to TearDown, inside the leak check.
class LogDensityTest : public LeakCheckedTest {
 protected:
  // Optional, so that the arrays are built in SetUp after the base class has counted the live
  // blocks, not with the fixture.
  std::optional<DensityArgs> args;
  // Borrowed from args and valid only until args.reset().
  emxArray_real_T *x, *m, *S, *Sinv;
  void SetUp() override {
    LeakCheckedTest::SetUp();
    args.emplace();
    x = args->x, m = args->m, S = args->S, Sinv = args->Sinv;
  }
  void TearDown() override {
    // Must precede the base TearDown, whose block count would otherwise report these arrays as
    // leaks.
    args.reset();
    LeakCheckedTest::TearDown();
  }
  real_T mvn() { return logmvnpdf(stack(), x, m, S, Sinv, args->work); }
  // Here S is the scale matrix and Sinv the inverse of the variate, so the two need not be
  // inverses of each other.
  real_T iw(real_T nu) { return logiwishpdf_propto(stack(), S, nu, Sinv, args->work); }
};

TEST_F(LogDensityTest, NormalIsADensityWithItsMeanAndCovariance) {
  // exp(logmvnpdf) integrated over x by the trapezoidal rule on a grid of
  // +-9 standard deviations (spectrally accurate for a Gaussian): total mass
  // 1, mean m and covariance S, at n = 1 and n = 2 (correlated).
  {
    const double s2 = 2.5, mv = -1.1, sd = std::sqrt(s2);
    set(m, {1}, {mv});
    set(S, {1, 1}, {s2});
    set(Sinv, {1, 1}, {1 / s2});
    const int K = 2001;
    const double h = 18 * sd / (K - 1);
    double mass = 0, mean = 0, var = 0;
    for (int k = 0; k < K; ++k) {
      const double xv = mv - 9 * sd + h * k;
      set(x, {1}, {xv});
      // The trapezoidal rule halves the weight of the two end points.
      const double f = std::exp(mvn()) * h * (k == 0 || k == K - 1 ? 0.5 : 1.0);
      mass += f, mean += f * xv, var += f * (xv - mv) * (xv - mv);
    }
    EXPECT_NEAR(mass, 1.0, 1e-12);
    EXPECT_NEAR(mean, mv, 1e-12);
    EXPECT_NEAR(var, s2, 1e-11);
  }
  {
    // S = [2 1; 1 3] (det 5), inverse [3 -1; -1 2]/5.
    const double mu[2] = {0.5, -0.5}, Sv[4] = {2, 1, 1, 3};
    set(m, {2}, {mu[0], mu[1]});
    set(S, {2, 2}, {Sv[0], Sv[1], Sv[2], Sv[3]});
    set(Sinv, {2, 2}, {0.6, -0.2, -0.2, 0.4});
    // 240 intervals over 18 standard deviations give a step of 0.075 of one on each axis.
    const int K = 241;
    const double half[2] = {9 * std::sqrt(Sv[0]), 9 * std::sqrt(Sv[3])};
    const double h[2] = {2 * half[0] / (K - 1), 2 * half[1] / (K - 1)};
    double mass = 0, mean[2] = {0, 0}, cov[3] = {0, 0, 0};
    for (int i = 0; i < K; ++i)
      for (int j = 0; j < K; ++j) {
        const double x0 = mu[0] - half[0] + h[0] * i, x1 = mu[1] - half[1] + h[1] * j;
        set(x, {2}, {x0, x1});
        const double w = (i == 0 || i == K - 1 ? 0.5 : 1.0) * (j == 0 || j == K - 1 ? 0.5 : 1.0);
        const double f = std::exp(mvn()) * h[0] * h[1] * w;
        const double d0 = x0 - mu[0], d1 = x1 - mu[1];
        mass += f, mean[0] += f * x0, mean[1] += f * x1;
        // Holds entries (1,1), (1,2) and (2,2), which is why cov[2] is compared with Sv[3] below.
        cov[0] += f * d0 * d0, cov[1] += f * d0 * d1, cov[2] += f * d1 * d1;
      }
    EXPECT_NEAR(mass, 1.0, 1e-10);
    EXPECT_NEAR(mean[0], mu[0], 1e-10);
    EXPECT_NEAR(mean[1], mu[1], 1e-10);
    EXPECT_NEAR(cov[0], Sv[0], 1e-9);
    EXPECT_NEAR(cov[1], Sv[1], 1e-9);
    EXPECT_NEAR(cov[2], Sv[3], 1e-9);
  }
}

TEST_F(LogDensityTest, NormalMatchesClosedForm) {
  // Sigma = [2 1; 1 3], det 5, inverse [3 -1; -1 2]/5.
  set(x, {2}, {1, 2});
  set(m, {2}, {0.5, -0.5});
  set(S, {2, 2}, {2, 1, 1, 3});
  set(Sinv, {2, 2}, {0.6, -0.2, -0.2, 0.4});
  const double d0 = 0.5, d1 = 2.5;
  // The two off-diagonal terms of -0.2 merge into -0.4: q = 0.15 - 0.5 + 2.5 = 2.15.
  const double q = 0.6 * d0 * d0 - 0.4 * d0 * d1 + 0.4 * d1 * d1;
  // The constant is -log(2*pi), that is -(n/2)*log(2*pi) at n = 2.
  EXPECT_NEAR(mvn(), -1.8378770664093453 - 0.5 * std::log(5.0) - 0.5 * q, 1e-14);
}

TEST_F(LogDensityTest, NormalDegenerateDeterminants) {
  set(x, {2}, {0, 0});
  set(m, {2}, {0, 0});
  set(Sinv, {2, 2}, {1, 0, 0, 1});
  set(S, {2, 2}, {1, 1, 1, 1});
  // The determinant is 0 and x equals m, so -0.5*log(0) alone decides the result.
  EXPECT_EQ(mvn(), std::numeric_limits<double>::infinity());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  set(S, {2, 2}, {nan, 0, 0, 1});
  EXPECT_TRUE(std::isnan(mvn()));
}

TEST_F(LogDensityTest, NormalFailuresInStepOrder) {
  set(x, {2}, {0, 0});
  set(m, {3}, {0, 0, 0});
  set(S, {2, 2}, {0, 1, 1, 0});  // det -1
  set(Sinv, {3, 3}, std::vector<double>(9, 0.0));
  // Several inputs are wrong at once, so the identifier shows which check comes first.
  EXPECT_EQ(raised([&] { mvn(); }), "ariw:runtime:sizeMismatch");
  set(m, {2}, {0, 0});
  // The product's dimensions are checked before the determinant's sign.
  EXPECT_EQ(raised([&] { mvn(); }), "Coder:MATLAB:innerdim");
  set(Sinv, {1, 1}, {1});
  // A 1-by-1 inverse is rejected, not expanded as a scalar.
  EXPECT_EQ(raised([&] { mvn(); }), "Coder:toolbox:mtimes_noDynamicScalarExpansion");
  set(Sinv, {2, 2}, {1, 0, 0, 1});
  EXPECT_EQ(raised([&] { mvn(); }), "Coder:toolbox:ElFunDomainError");
  set(S, {2, 3}, std::vector<double>(6, 1.0));
  EXPECT_EQ(raised([&] { mvn(); }), "Coder:MATLAB:square");
}

TEST_F(LogDensityTest, InverseWishartKernel) {
  set(S, {3, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  set(Sinv, {3, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  // With identities the log determinant is 0, so nu drops out and -0.5*trace = -1.5 remains.
  EXPECT_EQ(iw(5), -1.5);
  // Psi = [4 1; 1 2] (det 7), X^-1 = [1 0.5; 0.5 3]: trace(Psi*X^-1) = 4.5 + 6.5.
  set(S, {2, 2}, {4, 1, 1, 2});
  set(Sinv, {2, 2}, {1, 0.5, 0.5, 3});
  // The factor 3 is nu/2.
  EXPECT_NEAR(iw(6), 3 * std::log(7.0) - 0.5 * 11.0, 1e-14);
  set(S, {2, 2}, {1, 1, 1, 1});
  EXPECT_EQ(iw(6), -std::numeric_limits<double>::infinity());
}

TEST_F(LogDensityTest, InverseWishartFailuresInStepOrder) {
  set(S, {2, 2}, {0, 1, 1, 0});
  set(Sinv, {3, 3}, std::vector<double>(9, 0.0));
  EXPECT_EQ(raised([&] { iw(5); }), "Coder:MATLAB:innerdim");
  set(Sinv, {2, 2}, {1, 0, 0, 1});
  EXPECT_EQ(raised([&] { iw(5); }), "Coder:toolbox:ElFunDomainError");
  set(S, {2, 2}, {1, 0, 0, 1});
  set(Sinv, {2, 3}, std::vector<double>(6, 0.0));
  // The product conforms but is 2-by-3, so it has no trace.
  EXPECT_EQ(raised([&] { iw(5); }), "Coder:MATLAB:square");
  set(S, {2, 3}, std::vector<double>(6, 0.0));
  // Sinv is still 2-by-3, so the product would not conform either; the shape of S is reported
  // ahead of that.
  EXPECT_EQ(raised([&] { iw(5); }), "Coder:MATLAB:square");
}
