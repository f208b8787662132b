/*
 * Tiles small arrays and checks the extents, the column-major contents and the refusal of bad
 * counts. Here repmat stacks a row downwards, b_repmat sets copies of a column side by side, and
 * c_repmat tiles a matrix by three counts into a three-dimensional array. Counts arrive as
 * doubles, so they can be fractional, non-finite or too large for a 32-bit integer, and the error
 * cases fix which complaint comes first.
 */
#include "linalg/repmat.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class RepmatTest : public LeakCheckedTest {};

TEST_F(RepmatTest, RowReplicatedDownwards) {
  RealArray r(stack(), 2), out(stack(), 2);
  set(r, {1, 3}, {1, 2, 3});
  repmat(stack(), r, 2.0, out);
  EXPECT_EQ(extents(out), (std::vector<int32_T>{2, 3}));
  // Each column repeats one element of r, so in column-major order the copies are neighbours.
  EXPECT_EQ(values(out), (std::vector<double>{1, 1, 2, 2, 3, 3}));
  // A count of zero is valid: the rows go to 0 and the 3 columns remain.
  repmat(stack(), r, 0.0, out);
  EXPECT_EQ(extents(out), (std::vector<int32_T>{0, 3}));
}

TEST_F(RepmatTest, ColumnReplicatedAcross) {
  RealArray v(stack(), 1), out(stack(), 2);
  set(v, {2}, {4, 5});
  b_repmat(stack(), v, 3.0, out);
  EXPECT_EQ(extents(out), (std::vector<int32_T>{2, 3}));
  EXPECT_EQ(values(out), (std::vector<double>{4, 5, 4, 5, 4, 5}));
  b_repmat(stack(), v, 0.0, out);
  EXPECT_EQ(extents(out), (std::vector<int32_T>{2, 0}));
}

TEST_F(RepmatTest, ThreeDimensionalTiling) {
  RealArray M(stack(), 2), out(stack(), 3);
  set(M, {2, 1}, {1, 2});
  const real_T s[3] = {2, 2, 2};
  c_repmat(stack(), M, s, out);
  // The extents are 2*2 rows, 1*2 columns and 2 pages.
  EXPECT_EQ(extents(out), (std::vector<int32_T>{4, 2, 2}));
  // One page has two equal columns, each being 1, 2 stacked twice.
  const std::vector<double> page = {1, 2, 1, 2, 1, 2, 1, 2};
  std::vector<double> both = page;
  both.insert(both.end(), page.begin(), page.end());
  EXPECT_EQ(values(out), both);
  set(M, {2, 2}, {1, 2, 3, 4});
  const real_T none[3] = {1, 1, 0};
  c_repmat(stack(), M, none, out);
  EXPECT_EQ(extents(out), (std::vector<int32_T>{2, 2, 0}));
}

TEST_F(RepmatTest, CountErrors) {
  RealArray r(stack(), 2), out(stack(), 3);
  set(r, {1, 2}, {1, 2});
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = INFINITY;
  // 2147483648 is a whole number but one more than the largest 32-bit integer, and it is reported
  // like a fraction.
  for (double bad : {2.5, nan, inf, 2147483648.0}) {
    EXPECT_EQ(raised([&] { repmat(stack(), r, bad, out); }), "Coder:MATLAB:NonIntegerInput") << bad;
    EXPECT_EQ(raised([&] { b_repmat(stack(), r, bad, out); }), "Coder:MATLAB:NonIntegerInput") << bad;
    const real_T s[3] = {1, bad, 1};
    // Here the bad count is one entry of a size vector, and c_repmat reports it under a different
    // identifier from the two single-count forms.
    EXPECT_EQ(raised([&] { c_repmat(stack(), r, s, out); }),
              "Coder:toolbox:eml_assert_valid_size_arg_invalidSizeVector")
        << bad;
  }
  EXPECT_EQ(raised([&] { repmat(stack(), r, -1.0, out); }), "ariw:runtime:negativeValue");
  EXPECT_EQ(raised([&] { b_repmat(stack(), r, -1.0, out); }), "ariw:runtime:negativeValue");
  const real_T negative[3] = {1, -1, 1};
  EXPECT_EQ(raised([&] { c_repmat(stack(), r, negative, out); }), "ariw:runtime:negativeValue");
  // The count product is tested before the sign: 65536*65536 exceeds 2^31-1.
  const real_T huge[3] = {65536, 65536, 1};
  EXPECT_EQ(raised([&] { c_repmat(stack(), r, huge, out); }), "Coder:MATLAB:pmaxsize");
  const real_T hugeThenNegative[3] = {65536, 65536, -1};
  // The full product is -2^32, which is below the upper limit, so the negative count is what gets
  // reported.
  EXPECT_EQ(raised([&] { c_repmat(stack(), r, hugeThenNegative, out); }), "ariw:runtime:negativeValue");
  // A product that fits, but a replicated extent (2 * 2^30 rows) that does not.
  RealArray tall(stack(), 2);
  set(tall, {2, 0}, {});
  const real_T wide[3] = {1073741824, 1, 1};
  // The counts multiply to 2^30, but 2 * 2^30 = 2^31 rows is one too many. With no columns in
  // tall, no large buffer is involved.
  EXPECT_EQ(raised([&] { c_repmat(stack(), tall, wide, out); }), "MATLAB:pmaxsize");
}
