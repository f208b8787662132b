/*
 * Averages small arrays along one dimension and checks both the shape and the exact values of the
 * result. Here mean reduces the third dimension, b_mean the second dimension of a matrix, and
 * c_mean the second dimension of a three-dimensional array, whose pages stay separate. Values are
 * compared for equality, so the order of summation matters.
 */
#include "linalg/mean.h"

#include <cmath>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class MeanTest : public LeakCheckedTest {};

TEST_F(MeanTest, AlongThirdDimension) {
  RealArray X(stack(), 3), y(stack(), 2);
  set(X, {2, 1, 3}, {1, 10, 2, 20, 6, 60});
  mean(stack(), X, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{2, 1}));
  // Row 1 holds 1, 2 and 6 over the pages, so 9/3 = 3; row 2 gives 90/3 = 30.
  EXPECT_EQ(values(y), (std::vector<double>{3, 30}));
}

TEST_F(MeanTest, AlongSecondDimensionOfMatrixAndPages) {
  RealArray X2(stack(), 2), y2(stack(), 2), X3(stack(), 3), y3(stack(), 3);
  set(X2, {2, 2}, {1, 2, 4, 8});
  b_mean(stack(), X2, y2);
  EXPECT_EQ(extents(y2), (std::vector<int32_T>{2, 1}));
  EXPECT_EQ(values(y2), (std::vector<double>{2.5, 5}));
  set(X3, {1, 2, 2}, {1, 3, 10, 30});
  c_mean(stack(), X3, y3);
  // The reduced dimension stays as an extent of 1, so the page count remains in third place.
  EXPECT_EQ(extents(y3), (std::vector<int32_T>{1, 1, 2}));
  EXPECT_EQ(values(y3), (std::vector<double>{2, 20}));
}

TEST_F(MeanTest, SumsInIndexOrderThenDivides) {
  // (1e16 + 1) + -1e16 = 0 in index order; a pairwise or reordered sum
  // would give 1/3 instead of 0.
  RealArray X(stack(), 2), y(stack(), 2);
  set(X, {1, 3}, {1e16, 1, -1e16});
  b_mean(stack(), X, y);
  // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16 and the 1 is lost.
  EXPECT_EQ(values(y), (std::vector<double>{0.0}));
  // 0.1 + 0.2 + 0.3 summed first, then divided by 3 once.
  set(X, {1, 3}, {0.1, 0.2, 0.3});
  b_mean(stack(), X, y);
  EXPECT_EQ(y->data[0], ((0.1 + 0.2) + 0.3) / 3.0);
}

TEST_F(MeanTest, EmptyReducedDimensionGivesNaN) {
  RealArray X2(stack(), 2), y2(stack(), 2), X3(stack(), 3), y3(stack(), 3), y(stack(), 2);
  set(X2, {3, 0}, {});
  b_mean(stack(), X2, y2);
  ASSERT_EQ(extents(y2), (std::vector<int32_T>{3, 1}));
  // The other extent is 3, so three means exist, each 0/0. NaN differs from itself, hence isnan
  // instead of a comparison of vectors.
  for (double v : values(y2)) EXPECT_TRUE(std::isnan(v));
  set(X3, {2, 2, 0}, {});
  mean(stack(), X3, y);
  ASSERT_EQ(extents(y), (std::vector<int32_T>{2, 2}));
  for (double v : values(y)) EXPECT_TRUE(std::isnan(v));
  set(X3, {2, 0, 3}, {});
  c_mean(stack(), X3, y3);
  ASSERT_EQ(extents(y3), (std::vector<int32_T>{2, 1, 3}));
  for (double v : values(y3)) EXPECT_TRUE(std::isnan(v));
}
