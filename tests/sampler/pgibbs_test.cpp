#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "sampler/pgibbs.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

namespace {

// Deterministic variates: a 64-bit LCG, Box-Muller normals, chi-square with
// whole degrees of freedom as sums of squared normals.
struct Rng {
  uint64_t s;
  double uniform() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
  }
  double normal() {
    const double u = uniform() + 1e-300, v = uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
  }
  double chi2(int dof) {
    double c = 0;
    for (int k = 0; k < dof; ++k) {
      const double z = normal();
      c += z * z;
    }
    return c;
  }
};

// A valid update of order n with N particles and T times (p = 1 covariate).
struct Case {
  int32_T n, N, T;
  double nu;
  RealArray p_sm0{stack(), 3}, yt{stack(), 2}, xt{stack(), 2}, A{stack(), 2}, C{stack(), 2}, mu{stack(), 2},
      PHI{stack(), 2}, B{stack(), 2}, V0inv{stack(), 2}, c2r{stack(), 3}, snr{stack(), 3}, uu{stack(), 2},
      uu0{stack(), 2};
  RealArray p_sm{stack(), 3}, p_sminv{stack(), 3}, p_neff{stack(), 1};

  Case(int32_T n_, int32_T N_, int32_T T_, uint64_t seed = 1) : n(n_), N(N_), T(T_), nu(n_ + 6.0) {
    Rng r{seed};
    const int32_T nn = n * n, m = n * (n - 1) / 2;
    std::vector<double> eye(static_cast<size_t>(nn), 0.0), sm0, y, x, c, z, u, u0;
    for (int32_T k = 0; k < n; ++k) eye[static_cast<size_t>(k * (n + 1))] = 1.0;
    for (int32_T t = 0; t < T; ++t)
      for (int32_T k = 0; k < nn; ++k) sm0.push_back(eye[static_cast<size_t>(k)] * (1.0 + 0.1 * t));
    set(p_sm0, {n, n, T}, sm0);
    for (int32_T k = 0; k < T * n; ++k) y.push_back(r.normal());
    set(yt, {T, n}, y);
    set(xt, {T, 1}, std::vector<double>(static_cast<size_t>(T), 1.0));
    std::vector<double> half(eye), b(eye), v0(eye);
    for (auto& e : half) e *= 0.5;
    for (auto& e : b) e *= 0.1;
    for (auto& e : v0) e *= nu - n - 1;
    set(A, {n, n}, half);
    set(C, {n, n}, half);
    set(mu, {n, 1}, std::vector<double>(static_cast<size_t>(n), 0.1));
    set(PHI, {n, 1}, std::vector<double>(static_cast<size_t>(n), 0.2));
    set(B, {n, n}, b);
    set(V0inv, {n, n}, v0);
    for (int32_T k = 0; k < N * T; ++k)
      for (int32_T j = 0; j < n; ++j) c.push_back(r.chi2(static_cast<int>(nu) - j));
    set(c2r, {n, N, T}, c);
    for (int32_T k = 0; k < m * N * T; ++k) z.push_back(r.normal());
    set(snr, {m, N, T}, z);
    for (int32_T k = 0; k < N * T; ++k) u.push_back(r.uniform());
    set(uu, {N, T}, u);
    for (int32_T k = 0; k < T; ++k) u0.push_back(r.uniform());
    set(uu0, {T, 1}, u0);
  }

  SamplerInputs inputs() const {
    return {p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0};
  }
  void run(MuCheckOrder order = MuCheckOrder::AfterProduct) {
    pgibbs_update(stack(), inputs(), order, p_sm, p_sminv, p_neff);
  }
};

// Number of allocations an update makes, its inputs made afresh for every
// attempt (the inputs' own allocations do not depend on N or T).
long allocations_of(int32_T n, int32_T N, int32_T T) {
  return allocation_failure_sweep([&] { Case(n, N, T).run(); });
}

}  // namespace

class PgibbsTest : public LeakCheckedTest {};

TEST_F(PgibbsTest, SingleParticleReturnsTheReferencePath) {
  Case c(3, 1, 4);
  c.run();
  EXPECT_EQ(values(c.p_sm), values(c.p_sm0));
  EXPECT_EQ(values(c.p_neff), std::vector<double>(4, 1.0));
}

TEST_F(PgibbsTest, EveryFailureReleasesEverything) {
  // Each allocation of a full update in turn fails; every one ends the call
  // with "MATLAB:nomem" and the leak check sees no block left behind.
  const long total = allocations_of(2, 5, 3);
  EXPECT_GT(total, 0);
}

TEST_F(PgibbsTest, HotLoopsDoNotAllocate) {
  // More times or more particles reuse the working arrays: the count of
  // allocations does not grow with T, nor with N within the first capacity.
  const long base = allocations_of(2, 4, 3);
  EXPECT_EQ(allocations_of(2, 4, 12), base);
  EXPECT_EQ(allocations_of(2, 8, 3), base);
}

TEST_F(PgibbsTest, ErrorMidSweepReleasesEverything) {
  Case c(2, 4, 3);
  c.nu = c.n + 1;  // zero transition scale: posdef at the first proposal of t = 2
  EXPECT_EQ(raised([&] { c.run(); }), "Coder:MATLAB:posdef");
  Case d(2, 4, 3);
  d.c2r->data[0 + 2 * 1 + 8 * 2] = -1.0;  // chi-square variate of particle 2 at t = 3
  EXPECT_EQ(raised([&] { d.run(); }), "Coder:toolbox:ElFunDomainError");
}

TEST_F(PgibbsTest, InterruptMidSweepEndsTheCall) {
  Case probe(2, 5, 4);
  standalone::interrupt_after(1000000);
  probe.run();
  const long polls = standalone::polls_seen();
  standalone::interrupt_after(-1);
  ASSERT_GT(polls, 10);
  for (long k : {0L, 7L, polls / 2, polls - 1}) {
    Case c(2, 5, 4);
    standalone::interrupt_after(k);
    EXPECT_THROW(c.run(), ariw::Interrupt) << "after " << k << " polls";
    standalone::interrupt_after(-1);
  }
}

TEST_F(PgibbsTest, MuCheckOrderDecidesTheFirstError) {
  // mu with two columns and PHI that does not fit the one covariate: the
  // product fails first in one order, the column check in the other.
  Case c(2, 2, 2);
  set(c.mu, {2, 2}, {0, 0, 0, 0});
  set(c.PHI, {2, 3}, std::vector<double>(6, 0.0));
  EXPECT_EQ(raised([&] { c.run(MuCheckOrder::AfterProduct); }), "Coder:toolbox:mtimes_noDynamicScalarExpansion");
  EXPECT_EQ(raised([&] { c.run(MuCheckOrder::ColumnsFirst); }), "ariw:runtime:dimensionMismatch");
  set(c.PHI, {2, 1}, {0, 0});
  EXPECT_EQ(raised([&] { c.run(MuCheckOrder::AfterProduct); }), "ariw:runtime:sizeMismatch");
  EXPECT_EQ(raised([&] { c.run(MuCheckOrder::ColumnsFirst); }), "ariw:runtime:dimensionMismatch");
}

TEST_F(PgibbsTest, ErrorLocationsNameThePhaseThatChecks) {
  // Checks made by shared helpers on a phase's behalf (row of the data,
  // storing a particle, the index of a drawn particle, from a lambda of the
  // sweep) report the phase, never the helper.
  struct Row {
    const char* what;
    std::function<void(Case&)> spoil;
    const char* identifier;
    const char* routine;
    const char* array;
  };
  const std::vector<Row> table = {
      {"yt too short", [](Case& c) { set(c.yt, {2, 2}, {0, 0, 0, 0}); }, "ariw:runtime:indexOutOfBounds",
       "forward_sweep", "yt"},
      {"p_sm0 too short", [](Case& c) { set(c.p_sm0, {2, 2, 1}, {1, 0, 0, 1}); }, "ariw:runtime:indexOutOfBounds",
       "forward_sweep", "p_sm0"},
      {"p_sm0 slices 3x3",
       [](Case& c) {
         std::vector<double> eye3(27, 0.0);
         for (int k = 0; k < 3; ++k)
           for (int i = 0; i < 3; ++i) eye3[static_cast<size_t>(9 * k + 4 * i)] = 1.0;
         set(c.p_sm0, {3, 3, 3}, eye3);
       },
       "ariw:runtime:subAssignSizeMismatch", "forward_sweep", ""},
      {"resampling uniform of 2", [](Case& c) { c.uu->data[c.N + 1] = 2.0; }, "ariw:runtime:indexOutOfBounds",
       "forward_sweep", "p_st"},
      {"backward uniform of 2", [](Case& c) { c.uu0->data[c.T - 1] = 2.0; }, "ariw:runtime:indexOutOfBounds",
       "backward_draw", "p_st"},
  };
  for (const Row& row : table) {
    Case c(2, 3, 3, 7);
    row.spoil(c);
    const Error e = raised_error([&] { c.run(); });
    EXPECT_EQ(e.identifier, row.identifier) << row.what;
    EXPECT_EQ(e.where.function, row.routine) << row.what << ": " << e.message;
    EXPECT_EQ(e.where.array, row.array) << row.what;
    EXPECT_EQ(e.where.file, std::string(row.routine) + ".cpp") << row.what;
  }
}
