// The floating-point range a:d:b: empty and NaN ranges, the end tolerance,
// the count rule and the symmetric fill.
#include "runtime/float_range.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

namespace {
const double kInf = std::numeric_limits<double>::infinity();

std::vector<double> range(double a, double d, double b) {
  RealArray y(stack(), 2);
  float_colon(stack(), a, d, b, y);
  EXPECT_EQ(y->size[0], 1);
  return values(y);
}

// Bitwise comparison, so that a fill computed another way shows.
void expect_bits(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(got[k], want[k]) << "element " << k + 1;
}
}  // namespace

class FloatRangeTest : public LeakCheckedTest {};

TEST_F(FloatRangeTest, EmptyAndNaNRanges) {
  RealArray y(stack(), 2);
  float_colon(stack(), 0, 1, -1, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{1, 0}));
  float_colon(stack(), 0, -1, 1, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{1, 0}));
  float_colon(stack(), 0, 0, 1, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{1, 0}));
  for (auto [a, d, b] : {std::tuple{0.0, 1.0, std::nan("")}, {std::nan(""), 1.0, 3.0}, {0.0, std::nan(""), 3.0},
                         {kInf, 1.0, kInf}}) {
    std::vector<double> r = range(a, d, b);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(std::isnan(r[0]));
  }
}

TEST_F(FloatRangeTest, InfiniteEndOrTooManyElementsRaisePmaxsize) {
  RealArray y(stack(), 2);
  EXPECT_EQ(raised([&] { float_colon(stack(), 0, 1, kInf, y); }), "Coder:MATLAB:pmaxsize");
  EXPECT_EQ(raised([&] { float_colon(stack(), -kInf, 1, 0, y); }), "Coder:MATLAB:pmaxsize");
  EXPECT_EQ(raised([&] { float_colon(stack(), 0, 1, 3e9, y); }), "Coder:MATLAB:pmaxsize");
  EXPECT_EQ(raised([&] { float_colon(stack(), 0, -1, -kInf, y); }), "Coder:MATLAB:pmaxsize");
}

TEST_F(FloatRangeTest, EndWithinToleranceIsTheLastElement) {
  const double b = 1.0 - std::ldexp(1.0, -53);
  expect_bits(range(0, 1, b), {0.0, b});
  // 0:0.1:0.3 reaches 0.3 within the tolerance: four elements ending at 0.3.
  expect_bits(range(0, 0.1, 0.3), {0.0, 0.1, 0.19999999999999998, 0.3});
}

TEST_F(FloatRangeTest, CountRoundsToTheNearestStepThenDropsAnOvershoot) {
  expect_bits(range(0, 1, 2.6), {0, 1, 2});
  expect_bits(range(0, 1, 2.4), {0, 1, 2});
  expect_bits(range(5, -1, 2.5), {5, 4, 3});
  expect_bits(range(3, 1, 3), {3});
}

TEST_F(FloatRangeTest, SymmetricFill) {
  expect_bits(range(0, 1, 4), {0, 1, 2, 3, 4});
  expect_bits(range(0, 1, 5), {0, 1, 2, 3, 4, 5});
  expect_bits(range(0, -1, -3), {0, -1, -2, -3});
  // Odd count: the middle is (a + last)/2 and the back half counts down from
  // the last element, which a plain a + k*d would not give.
  expect_bits(range(0.1, 1, 4.1), {0.1, 1.1, 2.0999999999999996, 3.0999999999999996, 4.1});
  // Even count: two middle elements, one from each end.
  expect_bits(range(0.1, 1, 5.1), {0.1, 1.1, 2.1, 3.0999999999999996, 4.1, 5.1});
}
