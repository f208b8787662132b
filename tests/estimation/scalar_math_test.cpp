// The estimator's own log, exp, log1p and log-gamma against the 64-bit
// extended precision of the x87 unit (long double): xlog and xexp within
// 1 ulp over a million arguments spread over their whole ranges, and
// the edge values; xlog1p within 4 ulp; xlgamma within 3e-14 relative;
// xdigamma against high-precision values and its recurrence and duplication.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "estimation/random_stream.h"
#include "estimation/scalar_math.h"

using namespace ariw::estimation;

namespace {

// |got - exact| in units of the last place of the double nearest exact.
double ulp_error(double got, long double exact) {
  double nearest = static_cast<double>(exact);
  double ulp = std::nextafter(std::fabs(nearest), std::numeric_limits<double>::infinity()) - std::fabs(nearest);
  if (nearest == 0.0) ulp = std::numeric_limits<double>::denorm_min();
  return static_cast<double>(std::fabs(static_cast<long double>(got) - exact) / ulp);
}

// Whether long double really carries more bits than double here (valgrind
// runs x87 arithmetic at double precision, and the reference is then no
// reference).
bool extended_precision() {
  volatile long double one = 1.0L, tiny = 1e-19L;
  return one + tiny != one;
}

}  // namespace

TEST(ScalarMath, LogAndExpWithinOneUlpOverTheirRanges) {
  if (!extended_precision()) GTEST_SKIP() << "long double is no more precise than double here";
  RandomStream s = random_stream(9, 1, 1, Purpose::path);
  double worst_log = 0, worst_exp = 0;
  for (int i = 0; i < 1000000; ++i) {
    double x = std::ldexp(1.0 + uniform(s), static_cast<int>(uniform(s) * 2090) - 1060);  // subnormal to 1e308
    worst_log = std::max(worst_log, ulp_error(xlog(x), logl(static_cast<long double>(x))));
    double y = -745.0 + 1454.0 * uniform(s);
    if (i % 4 == 0) y = (uniform(s) - 0.5) * 2.0;  // and densely near 0
    worst_exp = std::max(worst_exp, ulp_error(xexp(y), expl(static_cast<long double>(y))));
  }
  EXPECT_LT(worst_log, 1.0);
  EXPECT_LT(worst_exp, 1.0);
}

TEST(ScalarMath, EdgeValues) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(xlog(1.0), 0.0);
  EXPECT_EQ(xlog(0.0), -inf);
  EXPECT_TRUE(std::isnan(xlog(-1.0)));
  EXPECT_EQ(xlog(inf), inf);
  EXPECT_EQ(xexp(0.0), 1.0);
  EXPECT_EQ(xexp(-inf), 0.0);
  EXPECT_EQ(xexp(inf), inf);
  EXPECT_EQ(xexp(710.0), inf);
  EXPECT_EQ(xexp(-746.0), 0.0);
  EXPECT_TRUE(std::isnan(xexp(std::nan(""))));
  EXPECT_GT(xexp(-744.0), 0.0);  // a subnormal result
}

TEST(ScalarMath, Log1pAndLogGamma) {
  if (!extended_precision()) GTEST_SKIP() << "long double is no more precise than double here";
  RandomStream s = random_stream(9, 2, 1, Purpose::path);
  for (int i = 0; i < 100000; ++i) {
    double x = std::ldexp(uniform(s), -static_cast<int>(uniform(s) * 60)) * (uniform(s) < 0.3 ? -1 : 1);
    if (i % 3 == 0) x = 100 * uniform(s);
    EXPECT_LT(ulp_error(xlog1p(x), log1pl(static_cast<long double>(x))), 4.0) << x;
    double z = i % 2 ? 1e-3 + 30 * uniform(s) : 1e4 * uniform(s) + 1e-300;
    long double exact = lgammal(static_cast<long double>(z));
    EXPECT_LE(std::fabs(static_cast<long double>(xlgamma(z)) - exact), 3e-14L * std::max(1.0L, fabsl(exact))) << z;
  }
  EXPECT_NEAR(xlgamma(1.0), 0.0, 1e-14);
  EXPECT_NEAR(xlgamma(0.5), 0.5723649429247001, 1e-14);
}

TEST(ScalarMath, DigammaAgainstHighPrecisionValuesAndItsIdentities) {
  // references: mpmath at 40 digits, at the double nearest each argument
  struct {
    double x, psi;
  } table[] = {
      {0.001, -1000.57557193181027965},  {0.25, -4.22745353337626540809},
      {0.5, -1.96351002602142347944},    {1.0, -0.577215664901532860607},
      {1.25, -0.22745353337626540809},   {2.5, 0.703156640645243187226},
      {7.3, 1.91782033563798607229},     {14.99, 2.67365704174304472496},
      {15.0, 2.67434666166079370172},    {33.3, 3.49046723852024277728},
      {1000.0, 6.90725519564881205205},  {1000000.0, 13.8155100579641907708},
      {3.7e-07, -2702703.27991775894642},
  };
  for (const auto& r : table) EXPECT_NEAR(xdigamma(r.x), r.psi, 2e-15 * std::fmax(1.0, std::fabs(r.psi))) << r.x;
  // near the positive root (1.4616321449683622) the value is tiny
  EXPECT_NEAR(xdigamma(1.4616321449683622), 0.0, 2e-15);
  // psi(x + 1) = psi(x) + 1/x, psi(1/2) = -euler - 2 log 2, duplication
  const double euler = 0.57721566490153286061;
  EXPECT_NEAR(xdigamma(0.5), -euler - 2 * std::log(2.0), 2e-15);
  for (double x : {0.3, 1.7, 9.9, 14.5, 40.2}) {
    EXPECT_NEAR(xdigamma(x + 1), xdigamma(x) + 1 / x, 4e-15 * std::fmax(1.0, std::fabs(xdigamma(x + 1)))) << x;
    EXPECT_NEAR(2 * xdigamma(2 * x), xdigamma(x) + xdigamma(x + 0.5) + 2 * std::log(2.0),
                8e-15 * std::fmax(1.0, std::fabs(xdigamma(2 * x)))) << x;
  }
}
