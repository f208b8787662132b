// Determinant by LU with partial pivoting.
#include "linalg/det.h"

#include <cmath>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class DetTest : public LeakCheckedTest {};

TEST_F(DetTest, Values) {
  LuWork w(stack());
  RealArray A(stack(), 2);
  struct Case {
    std::initializer_list<int32_T> ext;
    std::vector<double> v;
    double det;
  } cases[] = {
      {{0, 0}, {}, 1.0},
      {{1, 1}, {-2.5}, -2.5},
      {{2, 2}, {0, 1, 1, 0}, -1.0},
      {{2, 2}, {3, 1, 2, 4}, 10.0},
      // Two row exchanges (row 1 with 3, then 2 with 3): the sign comes back.
      {{3, 3}, {0, 0, 4, 1, 0, 0, 0, 2, 0}, 8.0},
      // Two exchanges with real elimination; the multipliers 1/4, 1/2 and 2/3
      // meet only exact values, so the integer comes out exactly.
      {{3, 3}, {1, 2, 4, 1, 1, 1, 2, 2, 8}, -6.0},
      // One exchange: [2 1; 4 1] has determinant -2.
      {{2, 2}, {2, 4, 1, 1}, -2.0},
      {{4, 4}, {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0}, 1.0},  // reversal of 4: two swaps
  };
  for (const Case& c : cases) {
    set(A, c.ext, c.v);
    EXPECT_EQ(det(stack(), A, w), c.det);
  }
}

TEST_F(DetTest, SingularGivesSignedZeroWithoutError) {
  LuWork w(stack());
  RealArray A(stack(), 2);
  set(A, {2, 2}, {0, 0, 0, 0});  // zero pivot, no exchange: +0
  double d = det(stack(), A, w);
  EXPECT_EQ(d, 0.0);
  EXPECT_FALSE(std::signbit(d));
  set(A, {2, 2}, {1, 2, 2, 4});  // one exchange, exact zero pivot: -0
  d = det(stack(), A, w);
  EXPECT_EQ(d, 0.0);
  EXPECT_TRUE(std::signbit(d));
}

TEST_F(DetTest, NonSquareRaises) {
  LuWork w(stack());
  RealArray A(stack(), 2);
  set(A, {2, 3}, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(raised([&] { det(stack(), A, w); }), "Coder:MATLAB:square");
  set(A, {0, 3}, {});
  EXPECT_EQ(raised([&] { det(stack(), A, w); }), "Coder:MATLAB:square");
}

TEST_F(DetTest, InputIsUnchangedAndWorkIsReusable) {
  LuWork w(stack());
  RealArray A(stack(), 2), B(stack(), 2);
  const std::vector<double> v = {1, 2, 4, 1, 1, 1, 2, 2, 8};
  set(A, {3, 3}, v);
  set(B, {2, 2}, {0, 1, 1, 0});
  EXPECT_EQ(det(stack(), A, w), -6.0);
  EXPECT_EQ(det(stack(), B, w), -1.0);
  EXPECT_EQ(det(stack(), A, w), -6.0);
  EXPECT_EQ(ariw::testing::values(A), v);
}
