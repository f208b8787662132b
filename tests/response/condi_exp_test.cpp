// The response entry in the library: no allocation per path or horizon,
// every array released when an allocation fails, an interrupt or an error
// ends the call.
#include <cmath>
#include <cstring>
#include <algorithm>
#include <tuple>
#include <utility>

#include "binding/emlrt_standalone.h"
#include "response/condi_exp_logdiag2017withUNC.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

namespace {

// A valid call with n = 2, p = 2, K paths and nlength horizons: identity
// innovations and small level shocks.
struct Case {
  RealArray A{stack(), 2}, B{stack(), 2}, C{stack(), 2}, PHI{stack(), 2}, mu{stack(), 2}, y0{stack(), 2},
      SIG0{stack(), 2}, sig0{stack(), 2}, Q{stack(), 2}, L{stack(), 2}, D{stack(), 2}, W{stack(), 4},
      shocks{stack(), 3};
  RealArray m1{stack(), 2}, S1{stack(), 3}, l1{stack(), 3}, v2{stack(), 2};
  double nu = 10, nlength, nirf = 2, nan = 0;

  Case(int32_T K, int32_T T) : nlength(T) {
    set(A, {2, 2}, {0.5, 0.1, 0.0, 0.4});
    set(B, {2, 2}, {0.1, 0.0, 0.05, 0.2});
    set(C, {2, 2}, {1.0, 0.2, 0.2, 0.8});
    set(PHI, {2, 4}, {0.3, 0.0, 0.1, 0.2, 0.1, 0.0, 0.0, 0.1});
    set(mu, {2, 1}, {0.5, -0.5});
    set(y0, {2, 2}, {1, 2, 3, 4});
    set(SIG0, {2, 2}, {1.5, 0.1, 0.1, 1.2});
    set(sig0, {3, 1}, {1.5, 0.1, 1.2});
    set(Q, {3, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1});
    set(L, {3, 4}, {1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1});
    set(D, {4, 3}, {1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1});
    resize(stack(), W.get(), {2, 2, K, T});
    for (int32_T q = 0; q < K * T; ++q) {
      real_T* w = W->data + 4 * q;
      w[0] = 1.0 / (1.0 + 0.01 * (q % 7));
      w[1] = w[2] = 0.01;
      w[3] = 1.0;
    }
    resize(stack(), shocks.get(), {2, K, T});
    for (int32_T q = 0; q < 2 * K * T; ++q) shocks->data[q] = 0.1 * std::sin(q + 1.0);
  }

  void run() {
    condi_exp_logdiag2017withUNC(stack(), A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, W, shocks,
                                 m1, S1, l1, v2, &nan);
  }
};

// Allocations one call needs, its inputs made afresh for every attempt (the
// inputs' own allocations do not depend on K or T).
long allocations_of(int32_T K, int32_T T) {
  return allocation_failure_sweep([&] { Case(K, T).run(); }, 2000);
}

}  // namespace

class CondiExpTest : public LeakCheckedTest {};

TEST_F(CondiExpTest, ShapesAndNan) {
  Case c(3, 4);
  c.run();
  EXPECT_EQ(extents(c.m1), (std::vector<int32_T>{2, 4}));
  EXPECT_EQ(extents(c.S1), (std::vector<int32_T>{2, 2, 4}));
  EXPECT_EQ(extents(c.l1), (std::vector<int32_T>{2, 2, 4}));
  EXPECT_EQ(extents(c.v2), (std::vector<int32_T>{2, 4}));
  EXPECT_TRUE(std::isnan(c.nan));
}

TEST_F(CondiExpTest, AllocationsDoNotGrowWithPathsOrHorizons) {
  // Every allocation failure on the way is also a leak check of the unwinding.
  const long small = allocations_of(2, 3);
  EXPECT_GT(small, 0);
  EXPECT_EQ(allocations_of(40, 3), small);
  EXPECT_EQ(allocations_of(2, 25), small);
}

TEST_F(CondiExpTest, LagVectorChecksNameThePathStep) {
  // The lag blocks of y0 and a lag count that is not whole are checked while
  // one step of a path builds its lag vectors: the message names that step.
  struct Row {
    int32_T phiCols, y0Cols;
    const char* identifier;
    const char* array;
  };
  const Row rows[] = {{4, 1, "ariw:runtime:indexOutOfBounds", "y0"},  // p = 2, one column of y0
                      {5, 2, "ariw:runtime:nonIntegerValue", ""}};  // p = 2.5
  for (const Row& row : rows) {
    Case c(3, 3);
    set(c.PHI, {2, row.phiCols}, std::vector<double>(static_cast<size_t>(2 * row.phiCols), 0.1));
    set(c.y0, {2, row.y0Cols}, std::vector<double>(static_cast<size_t>(2 * row.y0Cols), 1.0));
    const Error e = raised_error([&] { c.run(); });
    EXPECT_EQ(e.identifier, row.identifier);
    EXPECT_EQ(e.where.function, "path_step") << e.message;
    EXPECT_EQ(e.where.file, "path_step.cpp");
    EXPECT_EQ(e.where.array, row.array);
  }
}

TEST_F(CondiExpTest, InterruptEndsTheCallAndReleasesEverything) {
  standalone::interrupt_after(30);
  Case c(5, 6);
  EXPECT_THROW(c.run(), Interrupt);
  standalone::interrupt_after(-1);
}

TEST_F(CondiExpTest, RepeatedCallsAreBitIdentical) {
  Case a(4, 5), b(4, 5);
  a.run();
  b.run();
  b.run();  // outputs already sized: resized in place
  EXPECT_EQ(values(a.m1), values(b.m1));
  EXPECT_EQ(values(a.S1), values(b.S1));
  EXPECT_EQ(values(a.l1), values(b.l1));
  EXPECT_EQ(values(a.v2), values(b.v2));
}

TEST_F(CondiExpTest, ErrorLateInThePathLoopReleasesEverything) {
  Case c(3, 5);
  // The last horizon's innovation of path 2 draws a negative variance: its
  // logarithm fails before the covariance is factorised.
  real_T* w = c.W->data + 4 * (1 + 3 * 4);
  w[0] = -1.0;
  EXPECT_EQ(raised([&] { c.run(); }), "Coder:toolbox:ElFunDomainError");
  w[0] = NAN;
  EXPECT_EQ(raised([&] { c.run(); }), "Coder:MATLAB:posdef");
}

TEST_F(CondiExpTest, ExtentsBeyond32BitProductsAreCheckedNotOverflowed) {
  // PHI with 65536 rows: m = n(n+1)/2 exceeds 32 bits and is refused as a
  // size argument before anything is sized by it.
  Case c(2, 3);
  c.PHI->size[0] = 65536;
  c.PHI->size[1] = 0;
  EXPECT_EQ(raised([&] { c.run(); }), "Coder:MATLAB:NonIntegerInput");

  // No paths, and empty innovation pages of 65536 x 65536: the page size
  // does not fit 32 bits, and the call is the same as with 2 x 2 pages.
  Case small(0, 3), wide(0, 3);
  small.run();
  wide.W->size[0] = wide.W->size[1] = 65536;
  wide.run();
  EXPECT_EQ(extents(wide.S1), extents(small.S1));
  for (auto [a, b] : {std::pair{&small.m1, &wide.m1}, {&small.S1, &wide.S1}, {&small.l1, &wide.l1},
                      {&small.v2, &wide.v2}}) {
    const std::vector<double> x = values(*a), y = values(*b);
    ASSERT_EQ(x.size(), y.size());
    EXPECT_EQ(std::memcmp(x.data(), y.data(), sizeof(double) * x.size()), 0);
  }
}

TEST_F(CondiExpTest, DenseStepIsTheGeneralStepToTheBit) {
  // A as a 3-D record of one page has the same values but sends the path
  // loop through the general step; results and the first error agree.
  auto outcome = [](Case& c, bool general) {
    RealArray A3(stack(), 3);
    resize(stack(), A3.get(), {2, 2, 1});
    std::memcpy(A3->data, c.A->data, 4 * sizeof(real_T));
    std::string id = raised([&] {
      condi_exp_logdiag2017withUNC(stack(), general ? A3.get() : c.A.get(), c.B, c.C, c.PHI, c.mu, c.nu, c.nlength,
                                   c.nirf, c.y0, c.SIG0, c.sig0, c.Q, c.L, c.D, c.W, c.shocks, c.m1, c.S1, c.l1,
                                   c.v2, &c.nan);
    });
    std::vector<std::vector<double>> r = {values(c.m1), values(c.S1), values(c.l1), values(c.v2)};
    return std::make_pair(id, id.empty() ? r : std::vector<std::vector<double>>{});
  };
  for (auto [K, T, p] : {std::tuple{3, 6, 2}, std::tuple{5, 4, 3}, std::tuple{1, 9, 1}, std::tuple{4, 5, 0}}) {
    Case a(K, T), b(K, T);
    for (Case* c : {&a, &b}) {
      std::vector<double> phi(static_cast<size_t>(4 * p));
      for (size_t q = 0; q < phi.size(); ++q) phi[q] = 0.1 * std::cos(q + 0.5);
      set(c->PHI, {2, 2 * p}, phi);
      set(c->y0, {2, std::max(p, 1)}, std::vector<double>(static_cast<size_t>(2 * std::max(p, 1)), 0.7));
    }
    EXPECT_EQ(outcome(a, false), outcome(b, true)) << "K " << K << ", nlength " << T << ", p " << p;
  }
  // Path 2, horizon 3: a drawn covariance with a negative variance, or an
  // indefinite one (its Cholesky factor fails).
  for (auto [w0, w1, id] : {std::tuple{-50.0, 0.01, "Coder:toolbox:ElFunDomainError"},
                            std::tuple{1.0, 3.0, "Coder:MATLAB:posdef"}}) {
    Case a(3, 5), b(3, 5);
    for (Case* c : {&a, &b}) {
      real_T* w = c->W->data + 4 * (1 + 3 * 2);
      w[0] = w0;
      w[1] = w[2] = w1;
    }
    const auto ra = outcome(a, false);
    EXPECT_EQ(ra.first, id);
    EXPECT_EQ(ra, outcome(b, true));
  }
}
