// The shared checks and the error report: identifiers, arguments, and the
// location users read in the message.
#include "runtime/checks.h"

#include <cmath>
#include <limits>

#include "runtime/error_catalogue.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class ChecksTest : public LeakCheckedTest {};

TEST_F(ChecksTest, LoopBoundOfIntmaxRaisesAndOneLessDoesNot) {
  // A counter running up to and including 2147483647 would overflow on its last increment; a bound
  // of 2147483646 leaves room for it.
  Error e = raised_error([] { check_loop_bound(stack(), 2147483647); });
  EXPECT_EQ(e.identifier, "Coder:toolbox:int_forloop_overflow");
  ASSERT_EQ(e.args.size(), 1u);
  EXPECT_TRUE(e.args[0].is_text);
  EXPECT_EQ(e.args[0].text, "int32");
  EXPECT_EQ(raised([] { check_loop_bound(stack(), 2147483646); }), "");
  EXPECT_EQ(raised([] { check_loop_bound(stack(), 0); }), "");
  EXPECT_EQ(raised([] { check_forloop_overflow_error(stack(), false); }), "");
  // This form takes the verdict as a flag and raises the same error exactly when it is true.
  EXPECT_EQ(raised([] { check_forloop_overflow_error(stack(), true); }), "Coder:toolbox:int_forloop_overflow");
}

TEST_F(ChecksTest, AssertValidSizeArgAcceptsTheInt32RangeOnly) {
  const double inf = std::numeric_limits<double>::infinity();
  // Both ends of the int32 range pass and the next whole number beyond each fails. Negative sizes
  // and -0.0 pass too: the check is about being whole and in range, not about sign.
  struct Case {
    double x;
    bool ok;
  } cases[] = {{-2147483648.0, true}, {2147483647.0, true}, {0.0, true},          {-0.0, true},
               {7.0, true},           {2.5, false},         {-0.5, false},        {2147483648.0, false},
               {-2147483649.0, false}, {std::nan(""), false}, {inf, false},        {-inf, false}};
  for (const Case& c : cases) {
    std::string id = raised([&] { assertValidSizeArg(stack(), c.x); });
    EXPECT_EQ(id, c.ok ? "" : "Coder:MATLAB:NonIntegerInput") << c.x;
  }
  Error e = raised_error([] { assertValidSizeArg(stack(), 2.5); });
  ASSERT_EQ(e.args.size(), 2u);
  EXPECT_FALSE(e.args[0].is_text);
  // The error carries the allowed range as its two numbers. The minimum is written as a
  // subtraction because 2147483648 does not fit an int, so negating it would not give an int
  // constant.
  EXPECT_EQ(e.args[0].value, -2147483647 - 1);
  EXPECT_EQ(e.args[1].value, 2147483647);
}

TEST_F(ChecksTest, CheckSameShapeWantsAColumn) {
  // A shape passes with one column and any row count in the table other than 1: an empty 0x1
  // passes, but the scalar 1x1 is refused like a row.
  struct Case {
    int32_T r, c;
    bool ok;
  } cases[] = {{3, 1, true}, {0, 1, true}, {1, 1, false}, {1, 3, false}, {3, 2, false}, {3, 0, false}};
  for (const Case& c : cases) {
    const int32_T size[2] = {c.r, c.c};
    EXPECT_EQ(raised([&] { checkSameShape(stack(), size); }), c.ok ? "" : "Coder:FE:PotentialMatrixMatrix")
        << c.r << "x" << c.c;
  }
}

TEST_F(ChecksTest, IndexShapeCheckRefusesVectorsOfOtherOrientation) {
  // Only a row indexed by a column, or a column indexed by a row, is refused. A scalar on either
  // side passes, and so does a matrix on either side.
  struct Case {
    int32_T ar, ac, ir, ic;
    bool ok;
  } cases[] = {{1, 4, 4, 1, false}, {4, 1, 1, 4, false}, {1, 4, 1, 1, true}, {3, 3, 4, 1, true},
               {1, 4, 1, 2, true},  {4, 1, 2, 1, true},  {1, 4, 2, 2, true}, {1, 1, 4, 1, true}};
  for (const Case& c : cases) {
    const int32_T a[2] = {c.ar, c.ac}, i[2] = {c.ir, c.ic};
    EXPECT_EQ(raised([&] { indexShapeCheck(stack(), a, i); }), c.ok ? "" : "Coder:FE:PotentialMatrixMatrix")
        << c.ar << "x" << c.ac << " by " << c.ir << "x" << c.ic;
  }
}

TEST_F(ChecksTest, MessageShowsArgumentsAndLocation) {
  int line = 0;
  // The assignment and the failing call must stay on one source line, because line is compared
  // below with the location the error reports.
  Error e = raised_error([&] { line = __LINE__; error_lapack_call(stack(), "LAPACKE_dgetrf_work", -4); });
  EXPECT_EQ(e.identifier, "Coder:toolbox:LAPACKCallErrorInfo");
  EXPECT_EQ(e.where.file, "checks_test.cpp");
  EXPECT_EQ(e.where.line, line);
  EXPECT_GT(e.where.column, 0);
  EXPECT_NE(e.message.find("LAPACKE_dgetrf_work"), std::string::npos) << e.message;
  EXPECT_NE(e.message.find("-4"), std::string::npos) << e.message;
  EXPECT_NE(e.message.find("checks_test.cpp:" + std::to_string(line)), std::string::npos) << e.message;
}

TEST_F(ChecksTest, BoundsCheckNamesTheArrayAndTheRange) {
  // An index inside the range, its upper end included, is returned unchanged, so the check can be
  // used inside a subscript.
  EXPECT_EQ(emlrtDynamicBoundsCheckR2012b(3, 1, 3, "snr", stack()), 3);
  Error e = raised_error([] { emlrtDynamicBoundsCheckR2012b(5, 1, 3, "snr", stack()); });
  EXPECT_EQ(e.identifier, "ariw:runtime:indexOutOfBounds");
  EXPECT_EQ(e.where.array, "snr");
  // The text must show the offending index, the valid range, the array name and the source file.
  for (const char* part : {"5", "1..3", "snr", "checks_test.cpp"})
    EXPECT_NE(e.message.find(part), std::string::npos) << part << " missing from: " << e.message;
  // Zero lies below the one-based range, and a null array name must still lead to the ordinary
  // bounds error.
  EXPECT_EQ(raised([] { emlrtDynamicBoundsCheckR2012b(0, 1, 3, nullptr, stack()); }),
            "ariw:runtime:indexOutOfBounds");
}

TEST_F(ChecksTest, HostChecks) {
  EXPECT_EQ(raised([] { emlrtSizeEqCheck1DR2012b(4, 3, stack()); }), "ariw:runtime:sizeMismatch");
  EXPECT_EQ(raised([] { emlrtSizeEqCheck1DR2012b(3, 3, stack()); }), "");
  EXPECT_EQ(raised([] { emlrtIntegerCheckR2012b(2.5, "k", stack()); }), "ariw:runtime:nonIntegerValue");
  EXPECT_EQ(raised([] { emlrtIntegerCheckR2012b(std::nan(""), "k", stack()); }), "ariw:runtime:nonIntegerValue");
  EXPECT_EQ(raised([] { emlrtNonNegativeCheckR2012b(-1.0, "k", stack()); }), "ariw:runtime:negativeValue");
  // NaN counts as a failure here although it is not below zero, so a plain x < 0 test would miss
  // it; -0.0 passes.
  EXPECT_EQ(raised([] { emlrtNonNegativeCheckR2012b(std::nan(""), "k", stack()); }), "ariw:runtime:negativeValue");
  EXPECT_EQ(raised([] { emlrtNonNegativeCheckR2012b(-0.0, "k", stack()); }), "");
  // 46340 is the largest integer whose square fits in int32. In the next case 65536 * 32768 is
  // 2^31, one more than the maximum.
  EXPECT_EQ(emlrtSizeMulR2012b(46340, 46340, stack()), 2147395600);
  EXPECT_EQ(raised([] { emlrtSizeMulR2012b(65536, 32768, stack()); }), "ariw:runtime:sizeOverflow");
  // A 3x1 target accepts a one-dimensional source of 3, so the trailing extent of 1 does not
  // count; bad is 1x4 and does not match.
  const int32_T t[2] = {3, 1}, s[1] = {3}, bad[2] = {1, 3 + 1};
  EXPECT_EQ(raised([&] { emlrtSubAssignSizeCheckR2012b(t, 2, s, 1, stack()); }), "");
  EXPECT_EQ(raised([&] { emlrtSubAssignSizeCheckR2012b(t, 2, bad, 2, stack()); }),
            "ariw:runtime:subAssignSizeMismatch");
  // A call to the host's error function surfaces as an error whose identifier is the text passed
  // as the last argument.
  EXPECT_EQ(raised([] { emlrtCallMATLABR2012b(stack(), "error", "MATLAB:pmaxsize"); }), "MATLAB:pmaxsize");
}
