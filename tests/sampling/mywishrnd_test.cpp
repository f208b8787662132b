#include <cmath>
#include <optional>

#include "sampling/mywishrnd.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

struct WishartArgs {
  RealArray R{stack(), 2}, L{stack(), 2}, c{stack(), 1}, z{stack(), 1}, W{stack(), 2};
  WishartWork work{stack()};
};

// The arrays live from SetUp to TearDown, inside the leak check.
class WishartTest : public LeakCheckedTest {
 protected:
  std::optional<WishartArgs> args;
  emxArray_real_T *R, *L, *c, *z, *W;
  void SetUp() override {
    LeakCheckedTest::SetUp();
    args.emplace();
    R = args->R, L = args->L, c = args->c, z = args->z, W = args->W;
  }
  void TearDown() override {
    args.reset();
    LeakCheckedTest::TearDown();
  }
  void draw() { mywishrnd(stack(), R, L, c, z, W, args->work); }
};

TEST_F(WishartTest, BartlettProductWithIdentityScale) {
  set(R, {2, 2}, {1, 0, 0, 1});
  set(L, {2, 2}, {1, 0, 0, 1});
  set(c, {2}, {4, 9});
  set(z, {1}, {0.5});
  draw();
  // a = [2 0.5; 0 3], W = a'a.
  EXPECT_EQ(values(W), (std::vector<double>{4, 1, 1, 9.25}));
}

TEST_F(WishartTest, GeneralScaleIsExactlyBtB) {
  // n = 3 with a non-symmetric factor: W = (a*L)'*(a*L) with itriu order
  // (1,2), (1,3), (2,3) of the normal variates.
  set(R, {3, 3}, std::vector<double>(9, 0.0));
  set(L, {3, 3}, {1, 0.5, -0.25, 0, 2, 0.125, 0, 0, 0.75});
  set(c, {3}, {4, 1, 0.25});
  set(z, {3}, {1, -2, 3});
  draw();
  const double a[9] = {2, 0, 0, 1, 1, 0, -2, 3, 0.5};  // column-major upper factor
  double B[9] = {0}, E[9] = {0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) B[i + 3 * j] += a[i + 3 * k] * L->data[k + 3 * j];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) E[i + 3 * j] += B[k + 3 * i] * B[k + 3 * j];
  for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(W->data[k], E[k]) << k;
}

TEST_F(WishartTest, OrderOneUsesTheRowFactor) {
  set(R, {1, 1}, {5});
  set(L, {1, 2}, {2, 3});
  set(c, {1}, {4});
  set(z, {0}, {});
  draw();
  // sqrt(4)*[2 3] = [4 6]; W = [16 24; 24 36].
  EXPECT_EQ(values(W), (std::vector<double>{16, 24, 24, 36}));
}

TEST_F(WishartTest, EmptyScaleFactorGivesZeros) {
  set(R, {2, 2}, {1, 0, 0, 1});
  set(L, {0, 3}, {});
  set(c, {2}, {1, 1});
  set(z, {1}, {0});
  draw();
  EXPECT_EQ(values(W), std::vector<double>(9, 0.0));
}

TEST_F(WishartTest, FailuresInStepOrder) {
  set(R, {2, 2}, {1, 0, 0, 1});
  set(L, {2, 2}, {1, 0, 0, 1});
  // A negative variate is met before the (also wrong) normal column.
  set(c, {2}, {1, -1e-300});
  set(z, {2}, {0, 0});
  EXPECT_EQ(raised([&] { draw(); }), "Coder:toolbox:ElFunDomainError");
  set(c, {2}, {1, 1});
  EXPECT_EQ(raised([&] { draw(); }), "ariw:runtime:sizeMismatch");
  // n above k: itriu(3) reaches position 8 of a 2-by-2 factor.
  set(R, {3, 3}, std::vector<double>(9, 0.0));
  set(z, {3}, {0, 0, 0});
  EXPECT_EQ(raised([&] { draw(); }), "ariw:runtime:indexOutOfBounds");
  // L with more rows than a has columns.
  set(R, {2, 2}, {1, 0, 0, 1});
  set(z, {1}, {0});
  set(L, {3, 3}, std::vector<double>(9, 1.0));
  EXPECT_EQ(raised([&] { draw(); }), "ariw:runtime:indexOutOfBounds");
}
