// Square solve by LU with partial pivoting, and the identity.
#include "linalg/mldivide.h"

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class MldivideTest : public LeakCheckedTest {};

TEST_F(MldivideTest, EmptyOperands) {
  LuWork w(stack());
  RealArray A(stack(), 2), B(stack(), 2), Y(stack(), 2);
  set(A, {3, 3}, {2, 0, 0, 0, 2, 0, 0, 0, 2});
  set(B, {3, 0}, {});
  mldivide(stack(), A, B, Y, w);
  EXPECT_EQ(extents(Y), (std::vector<int32_T>{3, 0}));
  set(A, {0, 0}, {});
  set(B, {0, 0}, {});
  mldivide(stack(), A, B, Y, w);
  EXPECT_EQ(extents(Y), (std::vector<int32_T>{0, 0}));
  set(B, {0, 2}, {});
  mldivide(stack(), A, B, Y, w);
  EXPECT_EQ(extents(Y), (std::vector<int32_T>{0, 2}));
}

TEST_F(MldivideTest, RowCountsMustAgree) {
  LuWork w(stack());
  RealArray A(stack(), 2), B(stack(), 2), Y(stack(), 2);
  set(A, {3, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
  set(B, {2, 1}, {1, 1});
  EXPECT_EQ(raised([&] { mldivide(stack(), A, B, Y, w); }), "Coder:MATLAB:dimagree");
  set(A, {3, 2}, {1, 0, 0, 0, 1, 0});  // refused on the rows before anything else
  EXPECT_EQ(raised([&] { mldivide(stack(), A, B, Y, w); }), "Coder:MATLAB:dimagree");
}

TEST_F(MldivideTest, NonSquareIsRefusedOnceTheRowsAgree) {
  // A 3-by-2 A would have its LU read past its six elements.
  LuWork w(stack());
  RealArray A(stack(), 2), B(stack(), 2), Y(stack(), 2);
  struct Case {
    int32_T r, c, rb;
  };
  for (const Case& k : {Case{3, 2, 3}, Case{2, 3, 2}, Case{3, 0, 3}, Case{0, 2, 0}}) {
    set(A, {k.r, k.c}, std::vector<double>(static_cast<size_t>(k.r * k.c), 1.0));
    set(B, {k.rb, 1}, std::vector<double>(static_cast<size_t>(k.rb), 1.0));
    EXPECT_EQ(raised([&] { mldivide(stack(), A, B, Y, w); }), "Coder:MATLAB:square") << k.r << "x" << k.c;
  }
}

TEST_F(MldivideTest, PivotingSystemsAreSolvedExactly) {
  LuWork w(stack());
  RealArray A(stack(), 2), B(stack(), 2), Y(stack(), 2);
  set(A, {2, 2}, {0, 1, 1, 0});
  set(B, {2, 2}, {2, 3, -5, 7});
  mldivide(stack(), A, B, Y, w);
  EXPECT_EQ(values(Y), (std::vector<double>{3, 2, 7, -5}));
  EXPECT_EQ(w.ipiv->data[0], 2);
  // A scaled permutation: x = [0.75; 1; 1] for b = [1; 2; 3].
  set(A, {3, 3}, {0, 0, 4, 1, 0, 0, 0, 2, 0});
  set(B, {3, 1}, {1, 2, 3});
  mldivide(stack(), A, B, Y, w);
  EXPECT_EQ(values(Y), (std::vector<double>{0.75, 1, 1}));
}

TEST_F(MldivideTest, UpperTriangularFactorNeverExchangesRows) {
  LuWork w(stack());
  RealArray U(stack(), 2), I(stack(), 2), Y(stack(), 2);
  // Off-diagonal entries larger than the diagonal would attract a pivot if
  // the zeros below the diagonal were not zero.
  set(U, {3, 3}, {0.5, 0, 0, 4, 0.25, 0, -8, 16, 2});
  eye(stack(), 3, I);
  mldivide(stack(), U, I, Y, w);
  EXPECT_EQ(w.ipiv->size[0], 1);
  EXPECT_EQ(w.ipiv->size[1], 3);
  EXPECT_EQ(std::vector<int32_T>(w.ipiv->data, w.ipiv->data + 3), (std::vector<int32_T>{1, 2, 3}));
  // The inverse of this U is exact in binary: [2 -32 264; 0 4 -32; 0 0 0.5].
  EXPECT_EQ(values(Y), (std::vector<double>{2, 0, 0, -32, 4, 0, 264, -32, 0.5}));
}

TEST_F(MldivideTest, InputsAreUnchanged) {
  LuWork w(stack());
  RealArray A(stack(), 2), B(stack(), 2), Y(stack(), 2);
  set(A, {2, 2}, {0, 1, 1, 0});
  set(B, {2, 1}, {2, 3});
  mldivide(stack(), A, B, Y, w);
  EXPECT_EQ(values(A), (std::vector<double>{0, 1, 1, 0}));
  EXPECT_EQ(values(B), (std::vector<double>{2, 3}));
}

TEST_F(MldivideTest, Eye) {
  RealArray I(stack(), 2);
  eye(stack(), 0, I);
  EXPECT_EQ(extents(I), (std::vector<int32_T>{0, 0}));
  eye(stack(), 1, I);
  EXPECT_EQ(values(I), std::vector<double>{1});
  // Reuse after a larger content must clear the old entries.
  set(I, {3, 3}, {9, 9, 9, 9, 9, 9, 9, 9, 9});
  eye(stack(), 3, I);
  EXPECT_EQ(values(I), (std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
  eye(stack(), 2, I);
  EXPECT_EQ(values(I), (std::vector<double>{1, 0, 0, 1}));
}

TEST_F(MldivideTest, LapackArgumentErrorMapsToTheCatalogue) {
  // A leading dimension below the row count is LAPACK's own argument error;
  // the status is LAPACKE's (argument count including the layout).
  LuWork w(stack());
  double a[4] = {1, 2, 3, 4};
  Error e = ariw::testing::raised_error([&] { xgetrf(stack(), 2, 2, a, 1, w.ipiv, w.ipiv64); });
  EXPECT_EQ(e.identifier, "Coder:toolbox:LAPACKCallErrorInfo");
  ASSERT_EQ(e.args.size(), 2u);
  EXPECT_EQ(e.args[0].text, "LAPACKE_dgetrf_work");
  EXPECT_LT(e.args[1].value, 0);
  Error p = ariw::testing::raised_error([&] { xpotrf(stack(), 'U', 2, a, 1); });
  EXPECT_EQ(p.identifier, "Coder:toolbox:LAPACKCallErrorInfo");
  ASSERT_EQ(p.args.size(), 2u);
  EXPECT_EQ(p.args[0].text, "LAPACKE_dpotrf_work");
  EXPECT_LT(p.args[1].value, 0);
}
