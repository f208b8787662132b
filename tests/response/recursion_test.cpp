// vec, vech, iwscale, iwstep, LAAD and vcvcalc: worked values, shapes and
// their errors.
#include <cmath>

#include "response/LAAD.h"
#include "sampling/iwscale.h"
#include "response/iwstep.h"
#include "response/vcvcalc.h"
#include "response/vec.h"
#include "response/vech.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

namespace {

// Elimination (m-by-n^2) and duplication (n^2-by-m) matrices.
void elimination_duplication(int32_T n, emxArray_real_T* L, emxArray_real_T* D) {
  // Length of the half-vector, diagonal included: n = 3 gives m = 6, so L is 6x9 and D is 9x6.
  const int32_T m = n * (n + 1) / 2;
  resize(stack(), L, {m, n * n});
  resize(stack(), D, {n * n, m});
  zero_fill(L);
  zero_fill(D);
  // q numbers the lower triangle column by column, the same order vech returns, so row q of L and
  // column q of D belong to one half-vector entry.
  int32_T q = 0;
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = j; i < n; ++i, ++q) {
      // Row q of L picks element (i,j) out of the column-major vec. For n = 3, q = 3 is (1,1),
      // which sits in column 1 + 3*1 = 4.
      L->data[q + m * (i + n * j)] = 1;
      // D copies entry q to both (i,j) and (j,i). On the diagonal both writes hit the same
      // element; they assign rather than add, so it stays 1.
      D->data[(i + n * j) + n * n * q] = 1;
      D->data[(j + n * i) + n * n * q] = 1;
    }
}

}  // namespace

class RecursionTest : public LeakCheckedTest {};

TEST_F(RecursionTest, VecIsColumnMajor) {
  RealArray X(stack(), 2), y(stack(), 1);
  set(X, {2, 3}, {1, 2, 3, 4, 5, 6});
  vec(stack(), X, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{6}));
  EXPECT_EQ(values(y), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RecursionTest, VechOrderAndShapes) {
  RealArray X(stack(), 2), y(stack(), 1);
  set(X, {3, 3}, {11, 21, 31, 12, 22, 32, 13, 23, 33});
  vech(stack(), X, y);
  // The digits of each value are its row and column, so the expected list shows the lower triangle
  // read down the columns.
  EXPECT_EQ(values(y), (std::vector<double>{11, 21, 31, 22, 32, 33}));
  set(X, {2, 3}, {11, 21, 12, 22, 13, 23});
  vech(stack(), X, y);
  // A wide matrix is accepted: the third column has no element on or below the diagonal and adds
  // nothing.
  EXPECT_EQ(values(y), (std::vector<double>{11, 21, 22}));
  set(X, {1, 1}, {7});
  vech(stack(), X, y);
  EXPECT_EQ(values(y), (std::vector<double>{7}));
  set(X, {0, 0}, {});
  vech(stack(), X, y);
  EXPECT_EQ(extents(y), (std::vector<int32_T>{0}));

  set(X, {3, 2}, {1, 2, 3, 4, 5, 6});
  // More rows than columns is an index error on X, not a shorter result.
  const Error tall = ariw::testing::raised_error([&] { vech(stack(), X, y); });
  EXPECT_EQ(tall.identifier, "ariw:runtime:indexOutOfBounds");
  EXPECT_EQ(tall.where.array, "X");
  set(X, {1, 3}, {1, 2, 3});
  // A row vector is refused for its shape, although the wide 2x3 matrix above is accepted.
  EXPECT_EQ(raised([&] { vech(stack(), X, y); }), "Coder:FE:PotentialMatrixMatrix");
}

TEST_F(RecursionTest, IwscaleValueAndSizeCheck) {
  RealArray A(stack(), 2), C(stack(), 2), S(stack(), 2), out(stack(), 2);
  set(A, {2, 2}, {1, 0, 2, 1});  // [1 2; 0 1]
  // The workspace is built from A, so A is filled first; the calls below share it.
  IwscaleWork w(stack(), A);
  set(C, {2, 2}, {1, 0, 0, 1});
  set(S, {2, 2}, {2, 1, 1, 3});
  // A*S*A' = [1 2;0 1]*[2 1;1 3]*[1 0;2 1] = [18 7; 7 3]; (nu - n - 1) = 3.
  iwscale(stack(), A, C, 6.0, 2.0, S, out, w);
  // Adding C to A*S*A' gives [19 7; 7 4], and the factor 3 gives 57, 21, 21, 12.
  EXPECT_EQ(values(out), (std::vector<double>{57, 21, 21, 12}));
  set(C, {2, 1}, {1, 1});
  EXPECT_EQ(raised([&] { iwscale(stack(), A, C, 6.0, 2.0, S, out, w); }), "ariw:runtime:sizeMismatch");
  set(S, {3, 3}, std::vector<double>(9, 1.0));
  // C is still 2x1 here, so this also fixes the order of the checks: the inner dimension of A*S
  // fails before the size of C is looked at.
  EXPECT_EQ(raised([&] { iwscale(stack(), A, C, 6.0, 2.0, S, out, w); }), "Coder:MATLAB:innerdim");
}

TEST_F(RecursionTest, IwstepWithIdentityReturnsTheScale) {
  RealArray S(stack(), 2), W(stack(), 2), out(stack(), 2);
  IwstepWork w(stack());
  set(S, {3, 3}, {4, 2, 1, 2, 5, 3, 1, 3, 6});
  set(W, {3, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  iwstep(stack(), S, W, out, w);
  const std::vector<double> s = values(S), o = values(out);
  // With W the identity the result R*R' rebuilds S only up to rounding, hence a tolerance scaled
  // by the largest entry, 6.
  for (size_t k = 0; k < s.size(); ++k) EXPECT_NEAR(o[k], s[k], 1e-14 * 6) << k;
  // Only the lower triangle of the scale is read.
  RealArray S2(stack(), 2), out2(stack(), 2);
  set(S2, {3, 3}, {4, 2, 1, NAN, 5, 3, NAN, NAN, 6});
  set(W, {3, 3}, {2, 0.5, 0.1, 0.3, 3, 0.2, 0.1, 0.7, 4});  // not symmetric: used as given
  iwstep(stack(), S, W, out, w);
  iwstep(stack(), S2, W, out2, w);
  // A NaN read from the upper triangle would reach the result, and since NaN is unequal to itself
  // this comparison would then fail.
  EXPECT_EQ(values(out), values(out2));
  // R*W*R' with W not symmetric is not symmetric either: no symmetrisation.
  EXPECT_NE(out->data[1], out->data[3]);
  set(S, {2, 2}, {1, 2, 2, 1});
  // The determinant is 1 - 4 = -3, so no Cholesky factor exists. W is still 3x3, yet the failed
  // factorisation is what gets reported.
  EXPECT_EQ(raised([&] { iwstep(stack(), S, W, out, w); }), "Coder:MATLAB:posdef");
  set(S, {2, 3}, std::vector<double>(6, 1.0));
  EXPECT_EQ(raised([&] { iwstep(stack(), S, W, out, w); }), "Coder:MATLAB:square");
}

TEST_F(RecursionTest, LAADMapsHalfVectors) {
  // LAAD * vech(S) = vech(A*S*A') for symmetric S.
  RealArray L(stack(), 2), D(stack(), 2), A(stack(), 2), out(stack(), 2);
  elimination_duplication(3, L, D);
  set(A, {3, 3}, {0.5, 0.1, -0.2, 0.3, 0.7, 0.0, 0.05, -0.4, 0.9});
  LAAD(stack(), L, A, D, out);
  ASSERT_EQ(extents(out), (std::vector<int32_T>{6, 6}));
  const double S[9] = {2, 0.3, -0.1, 0.3, 1.5, 0.2, -0.1, 0.2, 1};
  const double vs[6] = {2, 0.3, -0.1, 1.5, 0.2, 1};
  double ASA[9] = {0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) ASA[i + 3 * j] += A->data[i + 3 * k] * S[k + 3 * l] * A->data[j + 3 * l];
  // In a column-major 3x3 matrix the lower triangle lies at offsets 0, 1, 2, 4, 5 and 8.
  const double expected[6] = {ASA[0], ASA[1], ASA[2], ASA[4], ASA[5], ASA[8]};
  for (int q = 0; q < 6; ++q) {
    double v = 0;
    for (int r = 0; r < 6; ++r) v += out->data[q + 6 * r] * vs[r];
    EXPECT_NEAR(v, expected[q], 1e-14) << q;
  }
}

TEST_F(RecursionTest, VcvcalcScalarIsInverseGammaVariance) {
  RealArray S(stack(), 2), v(stack(), 2);
  set(S, {1, 1}, {3.0});
  const double nu = 9.0;
  vcvcalc(stack(), S, nu, 1.0, v);
  ASSERT_EQ(extents(v), (std::vector<int32_T>{1, 1}));
  // This is 2*S^2 / ((nu-2)^2 * (nu-4)) with S = 3 and nu = 9: 18 / (49 * 5) = 18/245.
  EXPECT_NEAR(v->data[0], 2 * 9.0 / ((nu - 2) * (nu - 2) * (nu - 4)), 1e-16);
}

TEST_F(RecursionTest, VcvcalcTwoByTwoEntries) {
  // Positions (1,1), (2,1), (2,2); with g = nu - 3, h = nu - 2, den = g^2*h*(h-3):
  // cov(S11, S22) = (2*s11*s22 + 2*g*s12^2) / den and
  // var(S21) = (2*s12^2 + g*(s12^2 + s11*s22)) / den.
  RealArray S(stack(), 2), v(stack(), 2);
  set(S, {2, 2}, {2, 0.5, 0.5, 1});
  const double nu = 10, g = nu - 3, h = nu - 2, den = g * g * h * (h - 3);
  vcvcalc(stack(), S, nu, 2.0, v);
  ASSERT_EQ(extents(v), (std::vector<int32_T>{3, 3}));
  // Offset 2 is row 3, column 1, pairing S22 with S11. Here g = 7, h = 8 and den = 49*8*5 = 1960,
  // so the value is 7.5/1960.
  EXPECT_NEAR(v->data[2], (2 * 2 * 1 + 2 * g * 0.25) / den, 1e-16);
  EXPECT_NEAR(v->data[4], (2 * 0.25 + g * (0.25 + 2)) / den, 1e-16);
  // Symmetry is required to the bit, not within a tolerance.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(v->data[i + 3 * j], v->data[j + 3 * i]);
}

TEST_F(RecursionTest, VcvcalcEmptyAndTooSmallScale) {
  RealArray S(stack(), 2), v(stack(), 2);
  set(S, {0, 0}, {});
  vcvcalc(stack(), S, 5.0, 0.0, v);
  EXPECT_EQ(extents(v), (std::vector<int32_T>{0, 0}));
  set(S, {2, 2}, {2, 0, 0, 2});
  // Dimension 3 asks for more than the 2x2 scale holds; the error names the array Sinv, not the
  // caller's S.
  const Error e = ariw::testing::raised_error([&] { vcvcalc(stack(), S, 10.0, 3.0, v); });
  EXPECT_EQ(e.identifier, "ariw:runtime:indexOutOfBounds");
  EXPECT_EQ(e.where.array, "Sinv");
  set(S, {3, 2}, std::vector<double>(6, 1.0));
  // Three rows are enough for n = 3, but the missing third column must still be caught.
  EXPECT_EQ(raised([&] { vcvcalc(stack(), S, 10.0, 3.0, v); }), "ariw:runtime:indexOutOfBounds");
  // A larger scale is read in its leading n-by-n block.
  RealArray big(stack(), 2), v1(stack(), 2);
  set(big, {2, 2}, {3, 7, 7, 7});
  vcvcalc(stack(), big, 9.0, 1.0, v);
  set(S, {1, 1}, {3});
  vcvcalc(stack(), S, 9.0, 1.0, v1);
  // With n = 1 only the leading 3 may count; the sevens around it would show up as a difference
  // from the 1x1 scale.
  EXPECT_EQ(values(v), values(v1));
}
