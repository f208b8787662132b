// Cholesky factor, upper and lower forms.
#include "linalg/chol.h"

#include <cmath>
#include <limits>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class CholTest : public LeakCheckedTest {};

namespace {
const double kNaN = std::nan("");
}

TEST_F(CholTest, EmptyAndOneByOne) {
  RealArray A(stack(), 2), R(stack(), 2);
  set(A, {0, 0}, {});
  chol(stack(), A, R, Triangle::Upper);
  EXPECT_EQ(extents(R), (std::vector<int32_T>{0, 0}));
  set(A, {1, 1}, {2.0});
  chol(stack(), A, R, Triangle::Upper);
  EXPECT_EQ(values(R), std::vector<double>{std::sqrt(2.0)});
  chol(stack(), A, R, Triangle::Lower);
  EXPECT_EQ(values(R), std::vector<double>{std::sqrt(2.0)});
}

TEST_F(CholTest, RefusesNonPositiveDefiniteAndNonSquare) {
  RealArray A(stack(), 2), R(stack(), 2);
  struct Case {
    std::initializer_list<int32_T> ext;
    std::vector<double> v;
    const char* id;
  } cases[] = {
      {{1, 1}, {0.0}, "Coder:MATLAB:posdef"},
      {{1, 1}, {-1.0}, "Coder:MATLAB:posdef"},
      {{2, 2}, {1, 1, 1, 1}, "Coder:MATLAB:posdef"},  // singular positive semi-definite
      {{2, 2}, {1, 2, 2, 1}, "Coder:MATLAB:posdef"},  // indefinite
      {{1, 1}, {kNaN}, "Coder:MATLAB:posdef"},
      {{2, 2}, {4, kNaN, kNaN, 4}, "Coder:MATLAB:posdef"},  // NaN off the diagonal of the read triangle
      {{2, 3}, {1, 0, 0, 1, 0, 0}, "Coder:MATLAB:square"},
      {{3, 0}, {}, "Coder:MATLAB:square"},
  };
  for (const Case& c : cases) {
    set(A, c.ext, c.v);
    EXPECT_EQ(raised([&] { chol(stack(), A, R, Triangle::Upper); }), c.id);
    EXPECT_EQ(raised([&] { chol(stack(), A, R, Triangle::Lower); }), c.id);
  }
}

TEST_F(CholTest, NonFiniteEntryOfTheReadTriangleIsNeverFactorised) {
  // Inf, -Inf or NaN at each position of the read triangle of a positive
  // definite matrix, and two at once, whatever the other triangle holds. An
  // infinite diagonal entry would otherwise factor to a row and column of
  // zeros.
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> base = {4, 2, -2, 2, 10, 2, -2, 2, 11};
  RealArray A(stack(), 2), R(stack(), 2);
  for (Triangle form : {Triangle::Upper, Triangle::Lower}) {
    for (int32_T c = 0; c < 3; ++c) {
      for (int32_T r = 0; r < 3; ++r) {
        const bool read = form == Triangle::Upper ? r <= c : r >= c;
        if (!read) continue;
        for (double bad : {inf, -inf, kNaN}) {
          std::vector<double> v = base;
          v[static_cast<size_t>(r + 3 * c)] = bad;
          set(A, {3, 3}, v);
          EXPECT_EQ(raised([&] { chol(stack(), A, R, form); }), "Coder:MATLAB:posdef")
              << "(" << r + 1 << "," << c + 1 << ") = " << bad;
        }
      }
    }
    std::vector<double> two = base;
    two[0] = inf;
    two[8] = inf;
    set(A, {3, 3}, two);
    EXPECT_EQ(raised([&] { chol(stack(), A, R, form); }), "Coder:MATLAB:posdef");
  }
  // The same entries in the unread triangle change nothing.
  RealArray R2(stack(), 2);
  set(A, {3, 3}, base);
  chol(stack(), A, R2, Triangle::Upper);
  set(A, {3, 3}, {4, inf, -inf, 2, 10, kNaN, -2, 2, 11});
  chol(stack(), A, R, Triangle::Upper);
  EXPECT_EQ(values(R), values(R2));
}

TEST_F(CholTest, ErrorNamesTheRoutineThatRaised) {
  RealArray A(stack(), 2), R(stack(), 2);
  set(A, {2, 3}, {1, 0, 0, 1, 0, 0});
  Error e = raised_error([&] { chol(stack(), A, R, Triangle::Upper); });
  EXPECT_EQ(e.where.function, "chol");
  EXPECT_EQ(e.where.file, "chol.cpp");
  EXPECT_NE(e.message.find("chol.cpp"), std::string::npos) << e.message;
}

TEST_F(CholTest, FactorsReproduceTheMatrixAndTheOtherTriangleIsZero) {
  // A = L*L' with a small integer L, so both factors are exact.
  RealArray A(stack(), 2), U(stack(), 2), L(stack(), 2);
  set(A, {3, 3}, {4, 2, -2, 2, 10, 2, -2, 2, 11});
  chol(stack(), A, U, Triangle::Upper);
  EXPECT_EQ(values(U), (std::vector<double>{2, 0, 0, 1, 3, 0, -1, 1, 3}));
  chol(stack(), A, L, Triangle::Lower);
  EXPECT_EQ(values(L), (std::vector<double>{2, 1, -1, 0, 3, 1, 0, 0, 3}));
}

TEST_F(CholTest, UnreadTriangleIsNeverLookedAt) {
  RealArray A(stack(), 2), B(stack(), 2), R1(stack(), 2), R2(stack(), 2);
  const std::vector<double> sym = {5, 1.5, 0.25, 1.5, 4, -0.75, 0.25, -0.75, 3};
  set(A, {3, 3}, sym);
  chol(stack(), A, R1, Triangle::Upper);
  set(B, {3, 3}, {5, kNaN, 1e300, 1.5, 4, kNaN, 0.25, -0.75, 3});  // garbage below the diagonal
  chol(stack(), B, R2, Triangle::Upper);
  EXPECT_EQ(values(R1), values(R2));
  chol(stack(), A, R1, Triangle::Lower);
  set(B, {3, 3}, {5, 1.5, 0.25, kNaN, 4, -0.75, -1e300, kNaN, 3});  // garbage above
  chol(stack(), B, R2, Triangle::Lower);
  EXPECT_EQ(values(R1), values(R2));
}

TEST_F(CholTest, InputIsUnchanged) {
  RealArray A(stack(), 2), R(stack(), 2);
  const std::vector<double> v = {4, 2, 2, 3};
  set(A, {2, 2}, v);
  chol(stack(), A, R, Triangle::Upper);
  chol(stack(), A, R, Triangle::Lower);
  EXPECT_EQ(values(A), v);
}
