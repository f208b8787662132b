/*
 * Checks colon by the extents and values of the row it writes, in the form that takes a step
 * between the two ends and in the form without one, which counts up by 1.
 */
#include "linalg/colon.h"

#include <cmath>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class ColonTest : public LeakCheckedTest {};

TEST_F(ColonTest, Ranges) {
  struct Case {
    double a, d, b;
    std::vector<double> expected;
  } cases[] = {
      {1, 1, 4, {1, 2, 3, 4}},  {1, 1, 0, {}},       {1, 1, 2.7, {1, 2}}, {3, -1, 1, {3, 2, 1}},
      {1, -1, 2, {}},           {4, -1, 2.5, {4, 3}}, {2, -1, 2, {2}},
  };
  RealArray y(stack(), 2);
  for (const Case& c : cases) {
    colon(stack(), c.a, c.d, c.b, y);
    EXPECT_EQ(extents(y), (std::vector<int32_T>{1, static_cast<int32_T>(c.expected.size())})) << c.a << ":" << c.d << ":" << c.b;
    EXPECT_EQ(values(y), c.expected) << c.a << ":" << c.d << ":" << c.b;
  }
  colon(stack(), 1.0, 3.0, y);
  EXPECT_EQ(values(y), (std::vector<double>{1, 2, 3}));
}

// A NaN end yields a single NaN, not an empty row, for either step sign. An infinite end lying in
// the direction of the step has no finite element count, so it raises the size error.
TEST_F(ColonTest, NanEndAndInfiniteEnd) {
  RealArray y(stack(), 2);
  colon(stack(), 1.0, NAN, y);
  ASSERT_EQ(extents(y), (std::vector<int32_T>{1, 1}));
  EXPECT_TRUE(std::isnan(y->data[0]));
  colon(stack(), 3.0, -1.0, NAN, y);
  ASSERT_EQ(extents(y), (std::vector<int32_T>{1, 1}));
  EXPECT_TRUE(std::isnan(y->data[0]));
  EXPECT_EQ(raised([&] { colon(stack(), 1.0, INFINITY, y); }), "Coder:MATLAB:pmaxsize");
  EXPECT_EQ(raised([&] { colon(stack(), 1.0, -1.0, -INFINITY, y); }), "Coder:MATLAB:pmaxsize");
}
