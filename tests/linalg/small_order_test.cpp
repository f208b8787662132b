// Our loops for small orders against the BLAS/LAPACK calls they replace, on
// random matrices of every order they serve: agreement within a few units
// of rounding scaled by the condition, the same failures, and the dispatch.
#include <cmath>
#include <limits>
#include <random>

#include "linalg/chol.h"
#include "linalg/det.h"
#include "linalg/lu.h"
#include "linalg/mldivide.h"
#include "linalg/mtimes.h"
#include "linalg/pdinv.h"
#include "linalg/small_order.h"
#include "linalg/xdot.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class SmallOrderTest : public LeakCheckedTest {};

namespace {

constexpr double kEps = std::numeric_limits<double>::epsilon();
using Matrix = std::vector<double>;

Matrix random_matrix(std::mt19937_64& rng, int32_T r, int32_T c) {
  std::normal_distribution<double> normal;
  Matrix a(static_cast<size_t>(r) * c);
  for (double& x : a) x = normal(rng);
  return a;
}

// M'M + shift*I: symmetric positive definite, its condition set by shift.
Matrix spd(std::mt19937_64& rng, int32_T n, double shift) {
  const Matrix M = random_matrix(rng, n, n);
  Matrix A(static_cast<size_t>(n) * n);
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < n; ++i) {
      double s = i == j ? shift : 0.0;
      for (int32_T k = 0; k < n; ++k) s += M[k + n * i] * M[k + n * j];
      A[i + n * j] = s;
    }
  return A;
}

double norm1(const Matrix& a, int32_T n) {
  double best = 0;
  for (int32_T j = 0; j < n; ++j) {
    double s = 0;
    for (int32_T i = 0; i < n; ++i) s += std::fabs(a[i + n * j]);
    best = std::max(best, s);
  }
  return best;
}

double max_abs(const Matrix& a) {
  double m = 0;
  for (double x : a) m = std::max(m, std::fabs(x));
  return m;
}

double max_diff(const Matrix& a, const Matrix& b) {
  double m = 0;
  for (size_t k = 0; k < a.size(); ++k) m = std::max(m, std::fabs(a[k] - b[k]));
  return m;
}

// The inverse through LAPACK and BLAS alone, as the library computed it
// before small orders had loops: dpotrf, dgetrf, two dtrsm, dgemm.
Matrix pdinv_lapack(int32_T n, const Matrix& A, Matrix* Uinv_out = nullptr) {
  Matrix U(A.size()), LU(A.size()), Uinv(A.size(), 0.0), UinvT(A.size()), Ainv(A.size());
  cholesky_lapack(stack(), Triangle::Upper, n, A.data(), U.data());
  LU = U;
  std::vector<int32_T> ipiv(n);
  std::vector<ptrdiff_t> ipiv64(n);
  xgetrf(stack(), n, LU.data(), ipiv64.data(), ipiv.data());
  for (int32_T i = 0; i < n; ++i) Uinv[i + n * i] = 1.0;
  unit_lower_solve_blas(n, n, LU.data(), Uinv.data());
  upper_solve_blas(n, n, LU.data(), Uinv.data());
  transpose(n, n, Uinv.data(), UinvT.data());
  gemm_blas(n, n, n, Uinv.data(), UinvT.data(), Ainv.data());
  if (Uinv_out) *Uinv_out = Uinv;
  return Ainv;
}

}  // namespace

TEST_F(SmallOrderTest, ProductsAndDotProductsAgreeWithBlas) {
  std::mt19937_64 rng(11);
  for (int32_T n = 1; n <= kSmallOrder; ++n) {
    // Square, matrix-vector, row-vector and oblong shapes of this order.
    const int32_T shapes[][3] = {{n, n, n}, {n, 1, n}, {1, n, n}, {n, 3, n + 1 > kSmallOrder ? n : n + 1}};
    for (const auto& s : shapes) {
      const int32_T m = s[0], c = s[1], k = s[2];
      const Matrix A = random_matrix(rng, m, k), B = random_matrix(rng, k, c);
      Matrix P(static_cast<size_t>(m) * c), Q(P.size()), bound(P.size(), 0.0);
      gemm_small(m, c, k, A.data(), B.data(), P.data());
      gemm_blas(m, c, k, A.data(), B.data(), Q.data());
      for (int32_T j = 0; j < c; ++j)
        for (int32_T i = 0; i < m; ++i)
          for (int32_T l = 0; l < k; ++l) bound[i + m * j] += std::fabs(A[i + m * l] * B[l + k * j]);
      for (size_t q = 0; q < P.size(); ++q)
        ASSERT_LE(std::fabs(P[q] - Q[q]), 2 * k * kEps * bound[q]) << m << "x" << k << " times " << k << "x" << c;
    }
    const Matrix x = random_matrix(rng, n, 1), y = random_matrix(rng, n, 1);
    double bound = 0;
    for (int32_T i = 0; i < n; ++i) bound += std::fabs(x[i] * y[i]);
    EXPECT_LE(std::fabs(dot_small(n, x.data(), y.data()) - xdot(n, x.data(), y.data())), 2 * n * kEps * bound)
        << "order " << n;
  }
}

TEST_F(SmallOrderTest, FactorisationsAndSolvesAgreeWithLapack) {
  std::mt19937_64 rng(12);
  for (int32_T n = 1; n <= kSmallOrder; ++n) {
    for (double shift : {n * 1.0, 1e-3}) {  // well and badly conditioned
      const Matrix A = spd(rng, n, shift);
      Matrix Uinv_lapack;
      const Matrix Ainv_lapack = pdinv_lapack(n, A, &Uinv_lapack);
      const double kappa = norm1(A, n) * norm1(Ainv_lapack, n);
      const double tol = 8 * n * kEps * kappa;

      for (Triangle form : {Triangle::Upper, Triangle::Lower}) {
        Matrix R1(A.size()), R2(A.size());
        cholesky_small(stack(), form, n, A.data(), R1.data());
        cholesky_lapack(stack(), form, n, A.data(), R2.data());
        EXPECT_LE(max_diff(R1, R2), tol * max_abs(R2)) << "chol, order " << n << ", shift " << shift;
        for (int32_T j = 0; j < n; ++j)
          for (int32_T i = 0; i < n; ++i)
            if (form == Triangle::Upper ? i > j : i < j) {
              ASSERT_EQ(R1[i + n * j], 0.0);
            }
      }

      // The inverse as a whole, and its inverted factor.
      RealArray a(stack(), 2), ainv(stack(), 2), uinv(stack(), 2);
      set(a, {n, n}, A);
      PdinvWork w(stack());
      pdinv(stack(), a, ainv, uinv, w);
      EXPECT_LE(max_diff(values(ainv), Ainv_lapack), tol * max_abs(Ainv_lapack)) << "pdinv, order " << n;
      EXPECT_LE(max_diff(values(uinv), Uinv_lapack), tol * max_abs(Uinv_lapack)) << "Uinv, order " << n;

      // LU of a general matrix: the same pivots, then the same solve.
      const Matrix G = random_matrix(rng, n, n), Bm = random_matrix(rng, n, 2);
      Matrix L1 = G, L2 = G, Y1 = Bm, Y2 = Bm;
      std::vector<int32_T> p1(n), p2(n);
      std::vector<ptrdiff_t> p64(n);
      EXPECT_EQ(lu_factor_small(n, L1.data(), p1.data()), 0);
      EXPECT_EQ(xgetrf(stack(), n, L2.data(), p64.data(), p2.data()), 0);
      ASSERT_EQ(p1, p2) << "order " << n;
      lu_solve(n, 2, L1.data(), p1.data(), Y1.data());
      for (int32_T i = 0; i + 1 < n; ++i)
        if (p2[i] - 1 != i)
          for (int32_T j = 0; j < 2; ++j) std::swap(Y2[i + n * j], Y2[p2[i] - 1 + n * j]);
      unit_lower_solve_blas(n, 2, L2.data(), Y2.data());
      upper_solve_blas(n, 2, L2.data(), Y2.data());
      RealArray g(stack(), 2);
      set(g, {n, n}, G);
      LuWork lw(stack());
      const double d = det(stack(), g, lw);
      // Condition of G from its solve with the identity.
      Matrix Gi(G.size(), 0.0);
      for (int32_T i = 0; i < n; ++i) Gi[i + n * i] = 1.0;
      lu_solve(n, n, L1.data(), p1.data(), Gi.data());
      const double kg = norm1(G, n) * norm1(Gi, n);
      EXPECT_LE(max_diff(Y1, Y2), 8 * n * kEps * kg * max_abs(Y2)) << "LU solve, order " << n;
      double d2 = L2[0];
      for (int32_T i = 1; i < n; ++i) d2 *= L2[i + n * i];
      for (int32_T i = 0; i + 1 < n; ++i)
        if (p2[i] > i + 1) d2 = -d2;
      EXPECT_LE(std::fabs(d - d2), 8 * n * kEps * kg * std::fabs(d2)) << "det, order " << n;
    }
  }
}

TEST_F(SmallOrderTest, CholeskyFailsWhereLapackDoes) {
  for (int32_T n = 1; n <= kSmallOrder; ++n) {
    for (int32_T k = 0; k < n; ++k) {
      // A leading minor of order k+1 that is not positive definite: the
      // pivot k is zero or negative (non-finite entries: chol_test.cpp).
      for (double pivot : {0.0, -1.0}) {
        Matrix A(static_cast<size_t>(n) * n, 0.0);
        for (int32_T i = 0; i < n; ++i) A[i + n * i] = 1.0;
        A[k + n * k] = pivot;
        for (Triangle form : {Triangle::Upper, Triangle::Lower}) {
          Matrix R(A.size());
          EXPECT_EQ(raised([&] { cholesky_small(stack(), form, n, A.data(), R.data()); }), "Coder:MATLAB:posdef");
          EXPECT_EQ(raised([&] { cholesky_lapack(stack(), form, n, A.data(), R.data()); }), "Coder:MATLAB:posdef")
              << "order " << n << ", pivot " << k;
        }
      }
    }
    if (n >= 2) {
      const Matrix ones(static_cast<size_t>(n) * n, 1.0);
      Matrix R(ones.size());
      EXPECT_EQ(raised([&] { cholesky_small(stack(), Triangle::Upper, n, ones.data(), R.data()); }),
                "Coder:MATLAB:posdef");
      EXPECT_EQ(raised([&] { cholesky_lapack(stack(), Triangle::Upper, n, ones.data(), R.data()); }),
                "Coder:MATLAB:posdef");
    }
  }
}

TEST_F(SmallOrderTest, LowerFactorIsTheTransposeOfTheUpper) {
  // Our loops factor the lower form on the transposed positions, so for a
  // symmetric A the lower factor is exactly the transpose of the upper one.
  std::mt19937_64 rng(15);
  for (int32_T n = 2; n <= kSmallOrder; ++n) {
    const Matrix A = spd(rng, n, n);
    Matrix U(A.size()), L(A.size()), Ut(A.size());
    cholesky_small(stack(), Triangle::Upper, n, A.data(), U.data());
    cholesky_small(stack(), Triangle::Lower, n, A.data(), L.data());
    transpose(n, n, U.data(), Ut.data());
    EXPECT_EQ(L, Ut) << "order " << n;
  }
}

TEST_F(SmallOrderTest, InverseFactorIsTheSolveThroughLu) {
  // pdinv skips the LU step of U \ I on a Cholesky factor; the full solve
  // through our LU gives the same bits.
  std::mt19937_64 rng(16);
  for (int32_T n = 1; n <= kSmallOrder; ++n) {
    RealArray a(stack(), 2), ainv(stack(), 2), uinv(stack(), 2), U(stack(), 2), I(stack(), 2), Y(stack(), 2);
    set(a, {n, n}, spd(rng, n, 1.0));
    PdinvWork w(stack());
    pdinv(stack(), a, ainv, uinv, w);
    chol(stack(), a, U, Triangle::Upper);
    eye(stack(), n, I);
    LuWork lw(stack());
    mldivide(stack(), U, I, Y, lw);
    EXPECT_EQ(values(uinv), values(Y)) << "order " << n;
  }
}

TEST_F(SmallOrderTest, AboveTheSmallOrdersBlasAndLapackAreKept) {
  std::mt19937_64 rng(17);
  const int32_T n = kSmallOrder + 1;
  const Matrix A = spd(rng, n, n), B = random_matrix(rng, n, n);
  Matrix P(A.size()), Q(A.size()), R1(A.size()), R2(A.size());
  gemm(n, n, n, A.data(), B.data(), P.data());
  gemm_blas(n, n, n, A.data(), B.data(), Q.data());
  EXPECT_EQ(P, Q);
  cholesky(stack(), Triangle::Upper, n, A.data(), R1.data());
  cholesky_lapack(stack(), Triangle::Upper, n, A.data(), R2.data());
  EXPECT_EQ(R1, R2);
  // At the small orders the loops are used.
  const int32_T s = kSmallOrder;
  const Matrix C = random_matrix(rng, s, s), D = random_matrix(rng, s, s);
  Matrix E(C.size()), F(C.size());
  gemm(s, s, s, C.data(), D.data(), E.data());
  gemm_small(s, s, s, C.data(), D.data(), F.data());
  EXPECT_EQ(E, F);
}
