// General matrix product and explicit transpose.
#include "linalg/mtimes.h"

#include <cmath>

#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class MtimesTest : public LeakCheckedTest {};

TEST_F(MtimesTest, OuterProductByTheLoop) {
  RealArray A(stack(), 2), B(stack(), 2), P(stack(), 2);
  set(A, {3, 1}, {1, -2, 3});
  set(B, {1, 4}, {1, 10, 100, -0.5});
  mtimes(stack(), A, B, P);
  EXPECT_EQ(extents(P), (std::vector<int32_T>{3, 4}));
  // Column j of P is A times B(j); the last one is -0.5 times [1; -2; 3].
  EXPECT_EQ(values(P), (std::vector<double>{1, -2, 3, 10, -20, 30, 100, -200, 300, -0.5, 1, -1.5}));
  // Each element accumulates from +0, so a product of -0 is stored as +0.
  set(A, {1, 1}, {-0.0});
  set(B, {1, 1}, {1.0});
  mtimes(stack(), A, B, P);
  EXPECT_EQ(P->data[0], 0.0);
  // The comparison above cannot tell -0 from +0, so the sign bit is tested as well.
  EXPECT_FALSE(std::signbit(P->data[0]));
}

TEST_F(MtimesTest, GeneralProduct) {
  RealArray A(stack(), 2), B(stack(), 2), P(stack(), 2);
  set(A, {3, 2}, {1, 2, 3, 4, 5, 6});
  set(B, {2, 4}, {1, 0, 0, 1, 1, 1, 2, -1});
  mtimes(stack(), A, B, P);
  EXPECT_EQ(extents(P), (std::vector<int32_T>{3, 4}));
  // A is [1 4; 2 5; 3 6]. Columns 1 and 2 of B pick out the columns of A, column 3 adds them to 5,
  // 7, 9, and column 4 gives 2*1 - 4 = -2, 4 - 5 = -1 and 6 - 6 = 0.
  EXPECT_EQ(values(P), (std::vector<double>{1, 2, 3, 4, 5, 6, 5, 7, 9, -2, -1, 0}));
  // A reused output with stale contents is overwritten completely.
  set(A, {2, 2}, {1, 0, 0, 1});
  set(B, {2, 1}, {7, 8});
  mtimes(stack(), A, B, P);
  EXPECT_EQ(extents(P), (std::vector<int32_T>{2, 1}));
  EXPECT_EQ(values(P), (std::vector<double>{7, 8}));
}

TEST_F(MtimesTest, EmptyInnerExtentGivesZeros) {
  RealArray A(stack(), 2), B(stack(), 2), P(stack(), 2);
  set(P, {2, 3}, {9, 9, 9, 9, 9, 9});
  set(A, {2, 0}, {});
  set(B, {0, 3}, {});
  // P already has the result's extents and is full of 9s, so an entry that mtimes left unwritten
  // would show up. With nothing to sum, each element must be 0.
  mtimes(stack(), A, B, P);
  EXPECT_EQ(extents(P), (std::vector<int32_T>{2, 3}));
  EXPECT_EQ(values(P), std::vector<double>(6, 0.0));
  set(A, {0, 2}, {});
  set(B, {2, 3}, {1, 2, 3, 4, 5, 6});
  mtimes(stack(), A, B, P);
  EXPECT_EQ(extents(P), (std::vector<int32_T>{0, 3}));
}

TEST_F(MtimesTest, InnerExtentErrors) {
  RealArray A(stack(), 2), B(stack(), 2), P(stack(), 2);
  // A 1-by-1 operand against a matrix is refused with its own identifier instead of being expanded
  // as a scalar. The other mismatches, an inner extent of 0 against 1 included, share the innerdim
  // identifier.
  struct Case {
    // The lists are initialised as members of an aggregate, so their backing arrays live as long
    // as cases does.
    std::initializer_list<int32_T> a, b;
    const char* id;
  } cases[] = {
      {{1, 1}, {2, 2}, "Coder:toolbox:mtimes_noDynamicScalarExpansion"},
      {{2, 2}, {1, 1}, "Coder:toolbox:mtimes_noDynamicScalarExpansion"},
      {{2, 3}, {2, 2}, "Coder:MATLAB:innerdim"},
      {{1, 2}, {1, 2}, "Coder:MATLAB:innerdim"},
      {{2, 0}, {1, 3}, "Coder:MATLAB:innerdim"},
  };
  for (const Case& c : cases) {
    RealArray a(stack(), 2), b(stack(), 2);
    resize(stack(), a.get(), c.a);
    resize(stack(), b.get(), c.b);
    // Gives every element a defined value, because resize is used here in place of set.
    zero_fill(a.get());
    zero_fill(b.get());
    EXPECT_EQ(raised([&] { mtimes(stack(), a, b, P); }), c.id);
  }
}

TEST_F(MtimesTest, Transpose) {
  RealArray A(stack(), 2), At(stack(), 2);
  set(A, {2, 3}, {1, 2, 3, 4, 5, 6});
  transpose(stack(), A, At);
  EXPECT_EQ(extents(At), (std::vector<int32_T>{3, 2}));
  // A is [1 3 5; 2 4 6], so its rows become the columns of At.
  EXPECT_EQ(values(At), (std::vector<double>{1, 3, 5, 2, 4, 6}));
  set(A, {0, 4}, {});
  transpose(stack(), A, At);
  EXPECT_EQ(extents(At), (std::vector<int32_T>{4, 0}));
  // An empty host array with an extent near 2^31 (found by fuzzing: the
  // transpose used to pass over every one of its 2^31 - 2 empty columns).
  A->size[1] = 2147483646;
  // A pass over the empty columns would cost about 2^31 steps a call; twenty calls make that plain
  // in the running time.
  for (int k = 0; k < 20; ++k) transpose(stack(), A, At);
  EXPECT_EQ(extents(At), (std::vector<int32_T>{2147483646, 0}));
}
