/*
 * Squeezes r-by-1-by-P arrays and checks that the singleton middle extent goes while the values
 * keep their order.
 */
#include "linalg/squeeze.h"

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class SqueezeTest : public LeakCheckedTest {};

TEST_F(SqueezeTest, Shapes) {
  // With r = 1 the 1x1x4 input comes back as a 4x1 column, not as 1x4; empty extents survive.
  struct Case {
    int32_T r, P, er, ec;
  } cases[] = {{1, 1, 1, 1}, {1, 4, 4, 1}, {3, 4, 3, 4}, {3, 1, 3, 1}, {0, 2, 0, 2}, {2, 0, 2, 0}};
  RealArray X(stack(), 3), y(stack(), 2);
  for (const Case& c : cases) {
    std::vector<double> v(static_cast<size_t>(c.r * c.P));
    for (size_t k = 0; k < v.size(); ++k) v[k] = static_cast<double>(k) + 0.5;
    set(X, {c.r, 1, c.P}, v);
    squeeze(stack(), X, y);
    EXPECT_EQ(extents(y), (std::vector<int32_T>{c.er, c.ec})) << c.r << "x1x" << c.P;
    EXPECT_EQ(values(y), v);
  }
}
