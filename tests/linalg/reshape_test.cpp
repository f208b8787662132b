/*
 * Reshapes a column vector into a matrix and checks that the elements keep their column-major
 * order, then that impossible extents are refused with the right identifier.
 */
#include "linalg/reshape.h"

#include <cmath>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class ReshapeTest : public LeakCheckedTest {};

TEST_F(ReshapeTest, KeepsColumnMajorOrder) {
  RealArray x(stack(), 2), y(stack(), 2);
  set(x, {4, 1}, {1, 2, 3, 4});
  reshape(stack(), x, 2, 2, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{2, 2}));
  EXPECT_EQ(values(y), (std::vector<double>{1, 2, 3, 4}));
  set(x, {0, 1}, {});
  reshape(stack(), x, 0, 0, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{0, 0}));
}

TEST_F(ReshapeTest, Errors) {
  RealArray x(stack(), 2), y(stack(), 2);
  struct Case {
    int32_T count;
    double r, c;
    const char* id;
  } cases[] = {
      {8, 3, 3, "Coder:MATLAB:getReshapeDims_notSameNumel"},
      {1, 2, 2, "Coder:toolbox:reshape_emptyReshapeLimit"},
      {0, 2, 0, "Coder:toolbox:reshape_emptyReshapeLimit"},
      {4, 2.5, 2, "Coder:MATLAB:NonIntegerInput"},
      {4, NAN, 2, "Coder:MATLAB:NonIntegerInput"},
      {4, 2, INFINITY, "Coder:MATLAB:NonIntegerInput"},
      // -1 by -1 has the element count of a single element.
      {1, -1, -1, "ariw:runtime:negativeValue"},
  };
  for (const Case& k : cases) {
    set(x, {k.count, 1}, std::vector<double>(static_cast<size_t>(k.count), 1.0));
    // The extents are passed as doubles, which is how 2.5, NaN and infinity can reach the integer
    // check.
    EXPECT_EQ(raised([&] { reshape(stack(), x, k.r, k.c, y); }), k.id) << k.count << " to " << k.r << "x" << k.c;
  }
}
