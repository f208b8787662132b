/*
 * Forms Kronecker products of small column-major matrices with kron and compares the extents and
 * values of K with results worked out by hand. Each case sets its operands, calls kron and reads K
 * back as flat vectors, so the expected lists run down the columns. The last two cases hold no
 * elements and look only at the extents, including products that do not fit in 32 bits.
 */
#include "linalg/kron.h"

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class KronTest : public LeakCheckedTest {};

TEST_F(KronTest, ScalarsMultiply) {
  RealArray X(stack(), 2), Y(stack(), 2), K(stack(), 2);
  set(X, {1, 1}, {3.0});
  set(Y, {1, 1}, {-2.5});
  kron(stack(), X, Y, K);
  EXPECT_EQ(extents(K), (std::vector<int32_T>{1, 1}));
  EXPECT_EQ(values(K), (std::vector<double>{-7.5}));
}

TEST_F(KronTest, IdentityGivesBlockDiagonal) {
  RealArray X(stack(), 2), Y(stack(), 2), K(stack(), 2);
  set(X, {2, 2}, {1, 0, 0, 1});
  set(Y, {2, 2}, {1, 2, 3, 4});
  kron(stack(), X, Y, K);
  EXPECT_EQ(extents(K), (std::vector<int32_T>{4, 4}));
  // Y is [1 3; 2 4]. Column 1 of K is column 1 of Y followed by two zeros, and the second copy of
  // Y starts at row 3, column 3.
  EXPECT_EQ(values(K), (std::vector<double>{1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 2, 0, 0, 3, 4}));
}

TEST_F(KronTest, RectangularOperandsPlaceEveryProduct) {
  // X 2-by-1, Y 1-by-3: K((k-1)*rY + l, (i-1)*cY + j) = X(k,i)*Y(l,j).
  RealArray X(stack(), 2), Y(stack(), 2), K(stack(), 2);
  set(X, {2, 1}, {2, 5});
  set(Y, {1, 3}, {1, 10, 100});
  kron(stack(), X, Y, K);
  EXPECT_EQ(extents(K), (std::vector<int32_T>{2, 3}));
  // Column 2 of K is 10 times X, that is 20 and 50.
  EXPECT_EQ(values(K), (std::vector<double>{2, 5, 20, 50, 200, 500}));
  // Non-commutative: Y (x) X orders the same products differently.
  kron(stack(), Y, X, K);
  // A column and a row give the same outer product in either order, so these extents and values
  // equal those above.
  EXPECT_EQ(extents(K), (std::vector<int32_T>{2, 3}));
  EXPECT_EQ(values(K), (std::vector<double>{2, 5, 20, 50, 200, 500}));
  RealArray X2(stack(), 2), Y2(stack(), 2);
  set(X2, {1, 2}, {1, 2});
  set(Y2, {2, 1}, {3, 4});
  kron(stack(), X2, Y2, K);
  EXPECT_EQ(values(K), (std::vector<double>{3, 4, 6, 8}));
  kron(stack(), Y2, X2, K);
  EXPECT_EQ(extents(K), (std::vector<int32_T>{2, 2}));
  EXPECT_EQ(values(K), (std::vector<double>{3, 4, 6, 8}));
}

TEST_F(KronTest, EmptyOperandGivesEmptyExtents) {
  RealArray X(stack(), 2), Y(stack(), 2), K(stack(), 2);
  set(X, {3, 0}, {});
  set(Y, {2, 2}, {1, 2, 3, 4});
  kron(stack(), X, Y, K);
  // Rows are 3*2 = 6 and columns 0*2 = 0; the non-zero extent must survive although K has no
  // elements.
  EXPECT_EQ(extents(K), (std::vector<int32_T>{6, 0}));
}

TEST_F(KronTest, ExtentOverflowIsRefused) {
  // 46341^2 wraps negative in 32 bits; 65536^2 wraps to 0. Neither
  // operand holds an element, so nothing large is allocated.
  RealArray X(stack(), 2), K(stack(), 2);
  set(X, {46341, 0}, {});
  // 46341^2 is 2147488281, just above 2^31-1 = 2147483647.
  EXPECT_EQ(raised([&] { kron(stack(), X, X, K); }), "ariw:runtime:negativeValue");
  set(X, {65536, 0}, {});
  // A product wrapped to 0 looks like a valid empty extent, so a test of the sign alone would let
  // it through; it has its own identifier.
  EXPECT_EQ(raised([&] { kron(stack(), X, X, K); }), "ariw:runtime:sizeOverflow");
}
