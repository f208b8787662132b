// The shifted normalisation both phases fall back on, and when they do.
#include "sampler/normalise_shifted.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

namespace {
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

class NormaliseShiftedTest : public LeakCheckedTest {};

TEST_F(NormaliseShiftedTest, OnlyASumOfZeroInfinityOrNaNHasFailed) {
  EXPECT_TRUE(plain_sum_failed(0.0));
  EXPECT_TRUE(plain_sum_failed(-0.0));
  EXPECT_TRUE(plain_sum_failed(kInf));
  EXPECT_TRUE(plain_sum_failed(-kInf));
  EXPECT_TRUE(plain_sum_failed(kNaN));
  EXPECT_FALSE(plain_sum_failed(1.5));
  EXPECT_FALSE(plain_sum_failed(std::numeric_limits<double>::denorm_min()));
  EXPECT_FALSE(plain_sum_failed(std::numeric_limits<double>::max()));
}

TEST_F(NormaliseShiftedTest, WeightsOfLogWeightsBeyondTheRangeOfExp) {
  // Log weights whose exponentials overflow or underflow, with closed-form
  // normalised weights. 710 + log(3) is itself rounded by up to |h|·2^-53,
  // so the weights agree to about 1e-13.
  struct Row {
    std::vector<double> h;
    std::vector<double> w;
  } rows[] = {
      {{710, 710 + std::log(3.0)}, {0.25, 0.75}},             // exp overflows
      {{-1000, -1000, -1000, -1000}, {0.25, 0.25, 0.25, 0.25}},  // exp underflows
      {{-kInf, -800}, {0, 1}},                                   // a zero forward weight stays out
      {{-800, -800 - std::log(4.0), -kInf}, {0.8, 0.2, 0}},
      {{2000}, {1}},
  };
  RealArray h(stack(), 1), w(stack(), 1);
  for (const Row& r : rows) {
    set(h, {static_cast<int32_T>(r.h.size())}, r.h);
    ASSERT_TRUE(normalise_shifted(stack(), h, w)) << "h(1) = " << r.h[0];
    const std::vector<double> got = values(w);
    ASSERT_EQ(got.size(), r.w.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], r.w[i], 1e-12) << "h(1) = " << r.h[0] << ", i = " << i;
  }
}

TEST_F(NormaliseShiftedTest, IllDefinedLogWeightsLeaveTheWeightsAlone) {
  // A NaN anywhere, a largest of -Inf (all weights zero) or +Inf, or no
  // weight at all: the plain weights stand and the draw refuses them.
  const std::vector<double> cases[] = {{kNaN, 0}, {0, kNaN}, {-kInf, -kInf}, {kInf, 0}, {-800, kInf}, {}};
  RealArray h(stack(), 1), w(stack(), 1);
  for (const auto& c : cases) {
    set(h, {static_cast<int32_T>(c.size())}, c);
    set(w, {2}, {7, 8});
    EXPECT_FALSE(normalise_shifted(stack(), h, w));
    EXPECT_EQ(values(w), (std::vector<double>{7, 8}));
    EXPECT_EQ(extents(w), (std::vector<int32_T>{2}));
  }
}

TEST_F(NormaliseShiftedTest, RowOfLogWeightsGivesARowOfWeights) {
  RealArray h(stack(), 2), w(stack(), 2);
  set(h, {1, 3}, {-900, -900, -900 + std::log(2.0)});
  ASSERT_TRUE(normalise_shifted(stack(), h, w));
  EXPECT_EQ(extents(w), (std::vector<int32_T>{1, 3}));
  const std::vector<double> got = values(w);
  EXPECT_NEAR(got[0], 0.25, 1e-12);
  EXPECT_NEAR(got[1], 0.25, 1e-12);
  EXPECT_NEAR(got[2], 0.5, 1e-12);
}
