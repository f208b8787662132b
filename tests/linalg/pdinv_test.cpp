// Positive-definite inverse through the upper Cholesky factor.
#include "linalg/pdinv.h"

#include <cmath>

#include "linalg/mtimes.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class PdinvTest : public LeakCheckedTest {};

namespace {
// Symmetric, with each diagonal entry larger than the sum of the magnitudes beside it in its row
// (5 against 1.75, 4 against 2.25, 3 against 1), hence positive definite.
const std::vector<double> kA3 = {5, 1.5, 0.25, 1.5, 4, -0.75, 0.25, -0.75, 3};
}

TEST_F(PdinvTest, EmptyGivesEmpty) {
  PdinvWork w(stack());
  RealArray A(stack(), 2), Ainv(stack(), 2), Uinv(stack(), 2);
  set(A, {0, 0}, {});
  pdinv(stack(), A, Ainv, Uinv, w);
  EXPECT_EQ(extents(Ainv), (std::vector<int32_T>{0, 0}));
  EXPECT_EQ(extents(Uinv), (std::vector<int32_T>{0, 0}));
}

TEST_F(PdinvTest, OneByOneIsTheSquareOfTheInvertedRoot) {
  PdinvWork w(stack());
  RealArray A(stack(), 2), Ainv(stack(), 2), Uinv(stack(), 2);
  for (double a : {3.0, 7.0, 10.0, 0.1}) {
    set(A, {1, 1}, {a});
    pdinv(stack(), A, Ainv, Uinv, w);
    // The factor of a 1-by-1 matrix is sqrt(a). The expected value repeats the same rounded steps,
    // which is why exact equality can be asked for.
    const double u = 1.0 / std::sqrt(a);
    EXPECT_EQ(Uinv->data[0], u) << a;
    EXPECT_EQ(Ainv->data[0], u * u) << a;  // not necessarily 1/a
  }
}

TEST_F(PdinvTest, InverseAndFactorAgreeBitForBit) {
  PdinvWork w(stack());
  RealArray A(stack(), 2), Ainv(stack(), 2), Uinv(stack(), 2), UinvT(stack(), 2), P(stack(), 2), I(stack(), 2);
  set(A, {3, 3}, kA3);
  pdinv(stack(), A, Ainv, Uinv, w);
  // Ainv is exactly Uinv*Uinv' (no symmetrisation, nothing recomputed).
  transpose(stack(), Uinv, UinvT);
  mtimes(stack(), Uinv, UinvT, P);
  // Equality holds only while pdinv forms its product with the same arithmetic as mtimes; a change
  // to either one's summation order can break it.
  EXPECT_EQ(values(Ainv), values(P));
  // Uinv is U^-1 up to rounding: strict lower triangle zero, A*Ainv = I.
  EXPECT_EQ(Uinv->data[1], 0.0);
  // In a 3-by-3 column-major array, offsets 1, 2 and 5 are the places (2,1), (3,1) and (3,2) below
  // the diagonal.
  EXPECT_EQ(Uinv->data[2], 0.0);
  EXPECT_EQ(Uinv->data[5], 0.0);
  mtimes(stack(), A, Ainv, I);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(I->data[r + 3 * c], r == c ? 1.0 : 0.0, 1e-14);
  // The one-result form is the same computation.
  RealArray B(stack(), 2);
  b_pdinv(stack(), A, B, w);
  EXPECT_EQ(values(B), values(Ainv));
}

TEST_F(PdinvTest, UnreadTriangleDoesNotMatter) {
  PdinvWork w(stack());
  RealArray A(stack(), 2), B(stack(), 2), X(stack(), 2), Y(stack(), 2);
  set(A, {3, 3}, kA3);
  std::vector<double> garbage = kA3;
  // These are the strictly lower entries. A NaN read from one of them would spread into Y, and
  // since NaN equals nothing, the comparison would fail.
  garbage[1] = garbage[2] = garbage[5] = std::nan("");
  set(B, {3, 3}, garbage);
  pdinv(stack(), A, X, w);
  pdinv(stack(), B, Y, w);
  EXPECT_EQ(values(X), values(Y));
}

TEST_F(PdinvTest, ErrorsOfTheFactorisation) {
  PdinvWork w(stack());
  RealArray A(stack(), 2), Ainv(stack(), 2);
  set(A, {2, 2}, {1, 1, 1, 1});
  // The first pivot is 1 and the second 1 - 1*1 = 0, so the matrix is singular and not positive
  // definite.
  EXPECT_EQ(raised([&] { pdinv(stack(), A, Ainv, w); }), "Coder:MATLAB:posdef");
  set(A, {2, 3}, {1, 0, 0, 1, 0, 0});
  EXPECT_EQ(raised([&] { pdinv(stack(), A, Ainv, w); }), "Coder:MATLAB:square");
  set(A, {1, 1}, {0.0});
  EXPECT_EQ(raised([&] { pdinv(stack(), A, Ainv, w); }), "Coder:MATLAB:posdef");
}

TEST_F(PdinvTest, ReusedWorkGivesFreshResultsAndAllocatesNothingOnceWarm) {
  PdinvWork w(stack());
  RealArray A3(stack(), 2), A2(stack(), 2), X(stack(), 2), Y(stack(), 2), Z(stack(), 2);
  set(A3, {3, 3}, kA3);
  set(A2, {2, 2}, {4, 2, 2, 3});
  pdinv(stack(), A3, X, w);
  // The smaller problem runs on work arrays still holding 3-by-3 contents; a run with fresh work
  // below shows whether anything stale leaks into the result.
  pdinv(stack(), A2, Y, w);
  {
    PdinvWork fresh(stack());
    RealArray Y2(stack(), 2);
    pdinv(stack(), A2, Y2, fresh);
    EXPECT_EQ(values(Y), values(Y2));
  }
  pdinv(stack(), A3, Z, w);  // capacities now hold a 3x3 problem everywhere
  EXPECT_EQ(values(Z), values(X));
  // From here an allocation would raise an error, so the empty identifiers show that neither order
  // allocates. This needs Z and w to have been grown by the 3-by-3 call above.
  standalone::fail_allocation_after(0);
  EXPECT_EQ(raised([&] { pdinv(stack(), A3, Z, w); }), "");
  EXPECT_EQ(raised([&] { pdinv(stack(), A2, Z, w); }), "");
  // Turns the injected failure off again, so that it cannot reach later code.
  standalone::fail_allocation_after(-1);
  // The last call solved the 2-by-2 problem, so Z must match Y and not X.
  EXPECT_EQ(values(Z), values(Y));
}

TEST_F(PdinvTest, EveryAllocationFailureRaisesNomemAndLeaksNothing) {
  RealArray A(stack(), 2);
  set(A, {3, 3}, kA3);
  // The work and the outputs are built inside the lambda so that their allocations are part of the
  // sweep, while A is set up beforehand and stays out of it.
  const long allocations = allocation_failure_sweep([&] {
    PdinvWork w(stack());
    RealArray Ainv(stack(), 2), Uinv(stack(), 2);
    pdinv(stack(), A, Ainv, Uinv, w);
  });
  // A lower bound, so that the test cannot pass by sweeping hardly any allocations.
  EXPECT_GT(allocations, 10);  // records, extents and buffers of every array
}
