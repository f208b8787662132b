/*
 * Checks a variance taken along the second extent of a three-dimensional array, separately for
 * each row and page, with N - 1 as divisor.
 */
#include "linalg/var.h"

#include <cmath>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class VarTest : public LeakCheckedTest {};

TEST_F(VarTest, DivisorAndPages) {
  RealArray X(stack(), 3), y(stack(), 3);
  // Two rows, N = 2, two pages.
  set(X, {2, 2, 2}, {1, 0, 3, 0, 2, -1, 6, 1});
  var(stack(), X, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{2, 1, 2}));
  // Row 1 of page 2 holds 2 and 6: mean 4, squared deviations 4 + 4, divided by 2 - 1, give 8.
  EXPECT_EQ(values(y), (std::vector<double>{2, 0, 8, 2}));
  set(X, {1, 4, 1}, {1, 2, 3, 4});
  var(stack(), X, y);
  EXPECT_EQ(values(y), (std::vector<double>{5.0 / 3.0}));
}

TEST_F(VarTest, SingleColumnIsZeroAndInfIsNaN) {
  RealArray X(stack(), 3), y(stack(), 3);
  set(X, {3, 1, 1}, {1.5, -7, 1e300});
  var(stack(), X, y);
  // One column makes N - 1 zero, yet finite values must give 0 and not 0/0.
  EXPECT_EQ(values(y), (std::vector<double>{0, 0, 0}));
  set(X, {1, 1, 1}, {INFINITY});
  var(stack(), X, y);
  EXPECT_TRUE(std::isnan(y->data[0]));
}

TEST_F(VarTest, EmptyGivesZeros) {
  RealArray X(stack(), 3), y(stack(), 3);
  set(X, {2, 0, 3}, {});
  var(stack(), X, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{2, 1, 3}));
  EXPECT_EQ(values(y), (std::vector<double>(6, 0.0)));
}

TEST_F(VarTest, TwoPassAroundTheMean) {
  // A one-pass formula (sum of squares minus square of sum) loses these
  // small deviations around 1e8 entirely.
  RealArray X(stack(), 3), y(stack(), 3);
  set(X, {1, 3, 1}, {1e8 + 1, 1e8 + 2, 1e8 + 3});
  var(stack(), X, y);
  // The deviations from the mean 1e8 + 2 are exactly -1, 0 and 1, so 2/2 can be compared without a
  // tolerance.
  EXPECT_EQ(y->data[0], 1.0);
}
