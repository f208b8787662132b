// Cholesky factor, upper and lower forms.
#include "linalg/chol.h"
#include "linalg/small_order.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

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
      {{2, 3}, {1, 0, 0, 1, 0, 0}, "Coder:MATLAB:square"},
      {{3, 0}, {}, "Coder:MATLAB:square"},
  };
  for (const Case& c : cases) {
    set(A, c.ext, c.v);
    EXPECT_EQ(raised([&] { chol(stack(), A, R, Triangle::Upper); }), c.id);
    EXPECT_EQ(raised([&] { chol(stack(), A, R, Triangle::Lower); }), c.id);
  }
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

namespace {

// Every route to a Cholesky factor: the array kernel, the dense dispatch by
// order, and the two paths it chooses between (our loops up to kSmallOrder,
// LAPACK at any order).
struct CholRoute {
  const char* name;
  int32_T max_order;
  void (*factor)(Triangle form, int32_T n, const double* A, double* R);
};
const CholRoute kRoutes[] = {
    {"chol", 1 << 20,
     [](Triangle form, int32_T n, const double* A, double* R) {
       RealArray a(stack(), 2), r(stack(), 2);
       set(a, {n, n}, std::vector<double>(A, A + static_cast<size_t>(n) * n));
       chol(stack(), a, r, form);
       const std::vector<double> v = values(r);
       std::copy(v.begin(), v.end(), R);
     }},
    {"cholesky", 1 << 20, [](Triangle form, int32_T n, const double* A, double* R) { cholesky(stack(), form, n, A, R); }},
    {"cholesky_small", kSmallOrder,
     [](Triangle form, int32_T n, const double* A, double* R) { cholesky_small(stack(), form, n, A, R); }},
    {"cholesky_lapack", 1 << 20,
     [](Triangle form, int32_T n, const double* A, double* R) { cholesky_lapack(stack(), form, n, A, R); }},
};
// Orders on both sides of kSmallOrder.
const int32_T kOrders[] = {1, 2, 3, kSmallOrder, kSmallOrder + 1, 16};

// A positive definite matrix with exact small-integer entries: n + 1 on the
// diagonal, 1 elsewhere.
std::vector<double> spd_of_order(int32_T n) {
  std::vector<double> A(static_cast<size_t>(n) * n, 1.0);
  for (int32_T i = 0; i < n; ++i) A[static_cast<size_t>(i) * (n + 1)] = n + 1.0;
  return A;
}

bool read_by(Triangle form, int32_T r, int32_T c) { return form == Triangle::Upper ? r <= c : r >= c; }

// Positions (row, column) of the read triangle: all of them up to order 3;
// beyond, the first, middle and last pivots, the far corner and an entry
// next to the middle pivot.
std::vector<std::pair<int32_T, int32_T>> read_positions(Triangle form, int32_T n) {
  std::vector<std::pair<int32_T, int32_T>> at;
  if (n <= 3) {
    for (int32_T c = 0; c < n; ++c)
      for (int32_T r = 0; r < n; ++r)
        if (read_by(form, r, c)) at.emplace_back(r, c);
    return at;
  }
  const int32_T h = n / 2;
  at = {{0, 0}, {h, h}, {n - 1, n - 1}, {0, n - 1}, {h - 1, h}};
  if (form == Triangle::Lower)
    for (auto& [r, c] : at) std::swap(r, c);
  return at;
}

}  // namespace

TEST_F(CholTest, NonFiniteEntryOfTheReadTriangleIsRefusedByEveryRoute) {
  // Inf, -Inf or NaN in the read triangle of a positive definite matrix, and
  // two at once, raise "Coder:MATLAB:posdef" on every route and order: an
  // infinite diagonal entry would otherwise factor to a row and column of
  // zeros, and LAPACK alone would pass some of them.
  const double inf = std::numeric_limits<double>::infinity();
  for (const CholRoute& route : kRoutes)
    for (int32_T n : kOrders) {
      if (n > route.max_order) continue;
      const std::vector<double> base = spd_of_order(n);
      std::vector<double> R(base.size());
      for (Triangle form : {Triangle::Upper, Triangle::Lower}) {
        for (auto [r, c] : read_positions(form, n))
          for (double bad : {inf, -inf, kNaN}) {
            std::vector<double> A = base;
            A[r + static_cast<size_t>(n) * c] = bad;
            EXPECT_EQ(raised([&] { route.factor(form, n, A.data(), R.data()); }), "Coder:MATLAB:posdef")
                << route.name << ", order " << n << ", (" << r + 1 << "," << c + 1 << ") = " << bad;
          }
        std::vector<double> two = base;
        two.front() = inf;
        two.back() = kNaN;
        EXPECT_EQ(raised([&] { route.factor(form, n, two.data(), R.data()); }), "Coder:MATLAB:posdef")
            << route.name << ", order " << n << ", two entries";
      }
    }
}

TEST_F(CholTest, UnreadTriangleIsNeverLookedAtByAnyRoute) {
  // Garbage (NaN, +-Inf, 1e300) in the triangle a form does not read gives
  // the same factor, bit for bit, as the symmetric matrix.
  const double inf = std::numeric_limits<double>::infinity();
  const double garbage[] = {kNaN, inf, -inf, 1e300};
  for (const CholRoute& route : kRoutes)
    for (int32_T n : kOrders) {
      if (n > route.max_order || n < 2) continue;
      const std::vector<double> A = spd_of_order(n);
      for (Triangle form : {Triangle::Upper, Triangle::Lower}) {
        std::vector<double> B = A, R1(A.size()), R2(A.size());
        int32_T k = 0;
        for (int32_T c = 0; c < n; ++c)
          for (int32_T r = 0; r < n; ++r)
            if (!read_by(form, r, c)) B[r + static_cast<size_t>(n) * c] = garbage[k++ % 4];
        route.factor(form, n, A.data(), R1.data());
        route.factor(form, n, B.data(), R2.data());
        EXPECT_EQ(R1, R2) << route.name << ", order " << n;
      }
    }
}

TEST_F(CholTest, InputIsUnchanged) {
  RealArray A(stack(), 2), R(stack(), 2);
  const std::vector<double> v = {4, 2, 2, 3};
  set(A, {2, 2}, v);
  chol(stack(), A, R, Triangle::Upper);
  chol(stack(), A, R, Triangle::Lower);
  EXPECT_EQ(values(A), v);
}
