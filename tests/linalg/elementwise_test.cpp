// Element-wise and reduction kernels.
#include "linalg/elementwise.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class ElementwiseTest : public LeakCheckedTest {};

namespace {
const double kInf = std::numeric_limits<double>::infinity();
}

// -0.0 does not compare less than zero, so it is inside the domain and gives -Inf just as +0 does.
// NaN passes through without an error.
TEST_F(ElementwiseTest, LogOfZeroNaNAndNegativeZero) {
  RealArray x(stack(), 1);
  set(x, {4}, {1, 0, std::nan(""), -0.0});
  b_log(stack(), x);
  EXPECT_EQ(x->data[0], 0.0);
  EXPECT_EQ(x->data[1], -kInf);
  EXPECT_TRUE(std::isnan(x->data[2]));
  EXPECT_EQ(x->data[3], -kInf);
}

// The bad entry often follows good ones: in {4, -1, 9}, a kernel that wrote as it went would have
// turned the 4 into 2 before failing. The whole array therefore has to be checked before the first
// write.
TEST_F(ElementwiseTest, DomainErrorsLeaveTheArrayUnchanged) {
  struct Case {
    void (*kernel)(const emlrtStack*, emxArray_real_T*);
    const char* name;
    std::vector<double> v;
  } cases[] = {
      {b_log, "log", {1, -1e-300}},
      {b_log, "log", {4, 9, -kInf, 16}},
      {b_sqrt, "sqrt", {4, -1, 9}},
      {b_sqrt, "sqrt", {-2}},
  };
  for (const Case& c : cases) {
    RealArray x(stack(), 1);
    set(x, {static_cast<int32_T>(c.v.size())}, c.v);
    Error e = raised_error([&] { c.kernel(stack(), x); });
    EXPECT_EQ(e.identifier, "Coder:toolbox:ElFunDomainError");
    // Fatal, because the next line indexes args[0].
    ASSERT_EQ(e.args.size(), 1u);
    EXPECT_EQ(e.args[0].text, c.name);
    // The location is the kernel the caller called, not its scanning helper.
    EXPECT_EQ(e.where.function, std::string("b_") + c.name);
    EXPECT_EQ(values(x), c.v) << c.name;
  }
}

TEST_F(ElementwiseTest, SqrtAndExp) {
  RealArray x(stack(), 1), r(stack(), 2);
  set(x, {4}, {4, 0, -0.0, std::nan("")});
  b_sqrt(stack(), x);
  EXPECT_EQ(x->data[0], 2.0);
  EXPECT_EQ(x->data[1], 0.0);
  // 0.0 == -0.0 holds, so only the sign bit shows that the root of -0 is -0.
  EXPECT_TRUE(std::signbit(x->data[2]));
  EXPECT_TRUE(std::isnan(x->data[3]));
  set(x, {3}, {0, 1, -kInf});
  b_exp(stack(), x);
  EXPECT_EQ(values(x), (std::vector<double>{1, std::exp(1.0), 0}));
  set(r, {1, 3}, {0, -1, 2});
  c_exp(stack(), r);
  EXPECT_EQ(extents(r), (std::vector<int32_T>{1, 3}));
  EXPECT_EQ(values(r), (std::vector<double>{1, std::exp(-1.0), std::exp(2.0)}));
  set(x, {0}, {});
  b_sqrt(stack(), x);
  b_log(stack(), x);
  EXPECT_EQ(extents(x), std::vector<int32_T>{0});
}

TEST_F(ElementwiseTest, PowerIsAProduct) {
  RealArray x(stack(), 1), y(stack(), 1);
  // The double next above 1. Its square is inexact, so the comparison with t * t below demands the
  // rounding of one multiplication.
  const double t = 1.0000000000000002;
  set(x, {4}, {-3, 0.5, t, std::nan("")});
  power(stack(), x, y);
  EXPECT_EQ(extents(y), std::vector<int32_T>{4});
  EXPECT_EQ(y->data[0], 9.0);
  EXPECT_EQ(y->data[1], 0.25);
  EXPECT_EQ(y->data[2], t * t);
  EXPECT_TRUE(std::isnan(y->data[3]));
  EXPECT_EQ(x->data[0], -3.0);
}

// Near 1e16 doubles are 2 apart, so a 1 added there is lost, and it survives only when the large
// terms cancel first. A reordered or compensated sum would change at least one of these results.
TEST_F(ElementwiseTest, SumsAddInIndexOrder) {
  RealArray x(stack(), 1), r(stack(), 2);
  set(x, {0}, {});
  EXPECT_EQ(sum(stack(), x), 0.0);
  set(x, {3}, {1e16, 1, -1e16});
  EXPECT_EQ(sum(stack(), x), 0.0);  // (1e16 + 1) rounds back to 1e16
  set(x, {3}, {1, 1e16, -1e16});
  EXPECT_EQ(sum(stack(), x), 0.0);
  set(x, {3}, {1e16, -1e16, 1});
  EXPECT_EQ(sum(stack(), x), 1.0);
  set(x, {1}, {-0.0});
  // Adding -0 to +0 gives +0, which would lose the sign.
  EXPECT_TRUE(std::signbit(sum(stack(), x)));  // starts from x(1), not from +0
  set(r, {1, 3}, {1e16, 1, -1e16});
  EXPECT_EQ(b_sum(stack(), r), 0.0);
  set(r, {1, 0}, {});
  EXPECT_EQ(b_sum(stack(), r), 0.0);
}
