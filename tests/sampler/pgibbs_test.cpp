#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include "runtime/kept_block.h"
#include "sampler/particle_lanes.h"
#include "sampler/pgibbs.h"
#include "sampler/square_model.h"
#include "sampler/sweep.h"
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
  // More times or more particles reuse the working arrays, which are
  // allocated once at their exact sizes: the count of allocations does not
  // grow with T or N.
  const long base = allocations_of(2, 4, 3);
  EXPECT_EQ(allocations_of(2, 4, 12), base);
  EXPECT_EQ(allocations_of(2, 8, 3), base);
  EXPECT_EQ(allocations_of(2, 40, 3), base);
}

TEST_F(PgibbsTest, OutputsHaveExactlyTheirSize) {
  Case c(3, 4, 5);
  c.run();
  EXPECT_EQ(c.p_sm->allocatedSize, 45);  // growth would round up to 64
  EXPECT_EQ(c.p_sminv->allocatedSize, 45);
  EXPECT_EQ(c.p_neff->allocatedSize, 5);
}

namespace {

// Non-diagonal A and C, two covariates: every product of the model is a
// full one.
void make_dense(Case& c) {
  const int32_T n = c.n;
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < n; ++i) {
      c.A->data[i + n * j] = (i == j ? 0.5 : 0.05 * ((i + 2 * j) % 3) - 0.04);
      c.C->data[i + n * j] = (i == j ? 0.6 : 0.1 / (1 + i + j));
    }
  std::vector<double> phi, x;
  for (int32_T k = 0; k < 2 * n; ++k) phi.push_back(0.1 * ((k % 5) - 2));
  set(c.PHI, {n, 2}, phi);
  for (int32_T t = 0; t < c.T; ++t) x.push_back(1.0);
  for (int32_T t = 0; t < c.T; ++t) x.push_back(0.3 * t - 1);
  set(c.xt, {c.T, 2}, x);
}

struct Outcome {
  std::string id;
  std::vector<double> p_sm, p_sminv, p_neff;
  long polls;
};

Outcome outcome(Case& c, bool general) {
  standalone::interrupt_after(100000000);
  Outcome o;
  o.id = raised([&] {
    if (general) {
      pgibbs_update_general(stack(), c.inputs(), MuCheckOrder::AfterProduct, c.p_sm, c.p_sminv, c.p_neff);
    } else {
      pgibbs_update(stack(), c.inputs(), MuCheckOrder::AfterProduct, c.p_sm, c.p_sminv, c.p_neff);
    }
  });
  o.polls = standalone::polls_seen();
  standalone::interrupt_after(-1);
  if (o.id.empty()) {
    o.p_sm = values(c.p_sm);
    o.p_sminv = values(c.p_sminv);
    o.p_neff = values(c.p_neff);
  }
  return o;
}

void expect_same(Case& c, const std::string& what, const std::string& id = "") {
  ASSERT_TRUE(well_formed(c.inputs())) << what;
  const Outcome a = outcome(c, false), b = outcome(c, true);
  EXPECT_EQ(a.id, id) << what;
  EXPECT_EQ(a.id, b.id) << what;
  EXPECT_EQ(a.p_sm, b.p_sm) << what;
  EXPECT_EQ(a.p_sminv, b.p_sminv) << what;
  EXPECT_EQ(a.p_neff, b.p_neff) << what;
  EXPECT_EQ(a.polls, b.polls) << what;
}

}  // namespace

TEST_F(PgibbsTest, SquarePathIsTheGeneralPathToTheBit) {
  // Results, polls and the error met first are the same on both paths.
  const int32_T sizes[][3] = {{1, 1, 1}, {1, 6, 4}, {2, 7, 5}, {3, 20, 6}, {3, 1, 4}, {3, 5, 1}, {5, 9, 3}, {13, 4, 3}};
  for (const auto& z : sizes) {
    Case c(z[0], z[1], z[2], 7);
    make_dense(c);
    expect_same(c, "n, N, T = " + std::to_string(z[0]) + ", " + std::to_string(z[1]) + ", " + std::to_string(z[2]));
  }
  {
    Case c(3, 6, 4);
    c.nu = c.n + 1;  // zero transition scale: posdef at the first proposal of t = 2
    expect_same(c, "nu = n + 1", "Coder:MATLAB:posdef");
  }
  {
    Case c(3, 6, 4);
    c.c2r->data[1 + 3 * (2 + 6 * 2)] = -1.0;  // particle 3 at t = 3
    expect_same(c, "negative chi-square variate", "Coder:toolbox:ElFunDomainError");
  }
  {
    Case c(2, 5, 4);
    c.p_sm0->data[4 * 2] = -1.0;  // reference at t = 3 not positive definite
    expect_same(c, "reference not positive definite", "Coder:MATLAB:posdef");
  }
  {
    Case c(2, 5, 4);
    c.uu->data[1 + 5 * 2] = 1.5;  // a resampling uniform beyond the total weight
    expect_same(c, "uniform beyond the total weight", "ariw:runtime:indexOutOfBounds");
  }
  {
    Case c(2, 5, 4);
    for (int32_T k = 0; k < 2; ++k) c.yt->data[1 + 4 * k] = 1e200;  // every weight at t = 2 underflows
    expect_same(c, "degenerate weights", "ariw:runtime:indexOutOfBounds");
  }
  {
    Case c(2, 5, 4);
    c.V0inv->data[0] = std::numeric_limits<double>::quiet_NaN();
    expect_same(c, "NaN in V0inv", "Coder:MATLAB:posdef");
  }
}

TEST_F(PgibbsTest, DiagonalAIsTheGeneralPathToTheBit) {
  // The diagonal products of the transition scale, the gathered parents and
  // the scales the backward draw takes from the sweep, against the general
  // path at every order the loops serve (and one beyond), particle counts
  // that are not multiples of 4, a zero and signed zeros in A.
  int32_T k = 0;
  for (int32_T n = 1; n <= 13; ++n)
    for (int32_T N : {5, 11, 30}) {
      Case c(n, N, 4, 100 + static_cast<uint64_t>(++k));
      make_dense(c);
      for (int32_T j = 0; j < n; ++j)
        for (int32_T i = 0; i < n; ++i) c.A->data[i + n * j] = i == j ? 0.3 + 0.05 * ((i + k) % 7) : 0.0;
      if (n >= 2) {
        c.A->data[1] = -0.0;
        c.A->data[(n - 1) * (n + 1)] = k % 2 ? 0.0 : -0.45;
      }
      expect_same(c, "diagonal A, n, N = " + std::to_string(n) + ", " + std::to_string(N));
    }
  {
    Case c(3, 9, 5);
    c.A->data[4] = 1e300;  // A*Sigma overflows: the general products take over
    expect_same(c, "overflowing diagonal A", "Coder:MATLAB:posdef");
  }
}

TEST_F(PgibbsTest, WorkingBlockIsKeptBetweenCallsUntilReleased) {
  // A chain of calls of one size keeps one block; its results are those of
  // a call that allocates it afresh; a call of another size replaces it;
  // release_kept_block hands it back.
  release_kept_block();
  ASSERT_EQ(standalone::persistent_blocks(), 0);
  Case a(3, 10, 6, 3), b(3, 10, 6, 3);
  make_dense(a);
  make_dense(b);
  a.run();
  const std::vector<double> sm = values(a.p_sm), sminv = values(a.p_sminv), neff = values(a.p_neff);
  const size_t bytes = kept_block_bytes();
  EXPECT_GT(bytes, sizeof(double) * 2 * 9 * 10 * 6);
  EXPECT_EQ(standalone::persistent_blocks(), 1);
  const long made = standalone::persistent_allocations();
  for (int k = 0; k < 50; ++k) {
    a.run();
    ASSERT_EQ(values(a.p_sm), sm);
  }
  EXPECT_EQ(standalone::persistent_allocations(), made);
  b.run();
  EXPECT_EQ(values(b.p_sminv), sminv);
  EXPECT_EQ(values(b.p_neff), neff);
  EXPECT_EQ(standalone::persistent_blocks(), 1);
  Case big(3, 40, 6, 3);
  big.run();
  EXPECT_GT(kept_block_bytes(), bytes);
  EXPECT_EQ(standalone::persistent_blocks(), 1);
  release_kept_block();
  EXPECT_EQ(standalone::persistent_blocks(), 0);
  EXPECT_EQ(kept_block_bytes(), 0u);
}

namespace {

// The update with groups of at most `width` lanes (0: the scalar path).
Outcome outcome_lanes(Case& c, int width) {
  set_particle_lanes(width);
  Outcome o = outcome(c, false);
  set_particle_lanes(-1);
  return o;
}

// The widths this processor runs besides the scalar path.
std::vector<int> lane_widths() {
  std::vector<int> w;
  for (int width : {4, 8}) {
    set_particle_lanes(width);
    if (particle_lanes() == width) w.push_back(width);
  }
  set_particle_lanes(-1);
  return w;
}

// Every width against the scalar path.
void expect_lanes_scalar(Case& c, const std::string& what, const std::string& id = "") {
  const Outcome b = outcome_lanes(c, 0);
  EXPECT_EQ(b.id, id) << what;
  for (int width : lane_widths()) {
    const Outcome a = outcome_lanes(c, width);
    const std::string w = what + ", " + std::to_string(width) + " lanes";
    EXPECT_EQ(a.id, b.id) << w;
    EXPECT_EQ(a.p_sm, b.p_sm) << w;
    EXPECT_EQ(a.p_sminv, b.p_sminv) << w;
    EXPECT_EQ(a.p_neff, b.p_neff) << w;
    EXPECT_EQ(a.polls, b.polls) << w;
  }
}

}  // namespace

TEST_F(PgibbsTest, LanesAreTheScalarPathToTheBit) {
  // Every order the lanes serve, particle counts with remainders of 1 to 7
  // beyond the groups of eight and of 1 to 3 beyond those of four (particle
  // 1 is made alone in the sweep, not in the backward draw), dense and
  // diagonal A; with the data far from the particles too (shifted weights).
  if (lane_widths().empty()) GTEST_SKIP() << "no AVX2 on this processor: the scalar path is the only one";
  int32_T k = 0;
  for (int32_T n = 1; n <= 12; ++n)
    for (int32_T N : {6, 8, 11, 14, 21, 40}) {
      Case c(n, N, 5, 300 + static_cast<uint64_t>(++k));
      if (k % 2) make_dense(c);
      if (k % 5 == 0)
        for (int32_T j = 0; j < n; ++j) c.yt->data[c.T * j] += 40.0;
      expect_lanes_scalar(c, "n, N = " + std::to_string(n) + ", " + std::to_string(N));
    }
}

TEST_F(PgibbsTest, TheWidthIsTheWidestServedUnderItsCap) {
  // ARIW_PARTICLE_LANES caps the width (CTest runs this test once more
  // with it set to 4: cpp.sampler.lanes_environment), set_particle_lanes
  // over it; -1 returns to the environment's cap.
  const int widest = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") ? 8
                     : __builtin_cpu_supports("avx2")                                         ? 4
                                                                                              : 0;
  const char* env = std::getenv("ARIW_PARTICLE_LANES");
  const int cap = env ? std::atoi(env) : 8;
  EXPECT_EQ(particle_lanes(), std::min(widest, cap));
  for (int width : {0, 4, 8}) {
    set_particle_lanes(width);
    EXPECT_EQ(particle_lanes(), std::min(widest, width)) << width;
  }
  set_particle_lanes(-1);
  EXPECT_EQ(particle_lanes(), std::min(widest, cap));
}

TEST_F(PgibbsTest, LanesMeetingRefusedValuesFailAsTheScalarPathDoes) {
  // A refused value in a lane other than the first: the group declines and
  // the particles one by one raise the scalar path's error, after the same
  // polls.
  if (lane_widths().empty()) GTEST_SKIP() << "no AVX2 on this processor: the scalar path is the only one";
  {
    Case c(3, 9, 4);
    c.c2r->data[1 + 3 * (3 + 9 * 2)] = -1.0;  // particle 4 (third lane of 2..5) at t = 3
    expect_lanes_scalar(c, "negative chi-square variate", "Coder:toolbox:ElFunDomainError");
  }
  {
    Case c(3, 12, 4);
    c.c2r->data[1 + 3 * (7 + 12 * 2)] = -1.0;  // particle 8 (the seventh lane of 2..9) at t = 3
    expect_lanes_scalar(c, "negative chi-square variate in a high lane", "Coder:toolbox:ElFunDomainError");
  }
  {
    // C = -0.4 I: the scale of a parent with a small state is not positive
    // definite. The reference path is small at t = 1 and particle 4 alone
    // draws the reference as its parent at t = 2 (the uniform 0), so the
    // factor of the group's third lane fails.
    Case c(2, 9, 3);
    for (int32_T q : {0, 3}) {
      c.C->data[q] = -0.4;
      c.A->data[q] = 1.0;
      c.p_sm0->data[q] = 0.1;
    }
    for (int32_T i = 1; i < 9; ++i) c.uu->data[i + 9] = 0.999;
    c.uu->data[3 + 9] = 0.0;
    expect_lanes_scalar(c, "scale not positive definite in a later lane", "Coder:MATLAB:posdef");
  }
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    // Indefinite C over many draws: whatever each meets first (a scale that
    // is not positive definite, a negative determinant in the backward
    // draw, or nothing), both paths meet it.
    Case c(2 + static_cast<int32_T>(seed % 3), 13, 4, seed);
    for (int32_T q = 0; q < c.n * c.n; q += c.n + 1) c.C->data[q] = seed % 2 ? -0.05 : -0.2;
    expect_lanes_scalar(c, "indefinite C, seed " + std::to_string(seed),
                        outcome_lanes(c, 0).id);
  }
}

TEST_F(PgibbsTest, RepeatsAreBitIdentical) {
  // Into fresh outputs and into outputs holding a previous result, and from
  // inputs in other memory: the same bits.
  Case a(3, 12, 5, 9), b(3, 12, 5, 9);
  make_dense(a);
  make_dense(b);
  a.run();
  const std::vector<double> sm = values(a.p_sm), sminv = values(a.p_sminv), neff = values(a.p_neff);
  a.run();
  b.run();
  EXPECT_EQ(values(a.p_sm), sm);
  EXPECT_EQ(values(b.p_sm), sm);
  EXPECT_EQ(values(b.p_sminv), sminv);
  EXPECT_EQ(values(b.p_neff), neff);
}

TEST_F(PgibbsTest, IllFittingInputsTakeTheGeneralPath) {
  Case c(2, 3, 2);
  EXPECT_TRUE(well_formed(c.inputs()));
  set(c.mu, {2, 2}, {0, 0, 0, 0});
  EXPECT_FALSE(well_formed(c.inputs()));
  Case d(2, 3, 2);
  set(d.uu, {2, 2}, {0.5, 0.5, 0.5, 0.5});  // fewer uniforms than particles
  EXPECT_FALSE(well_formed(d.inputs()));
  EXPECT_EQ(raised([&] { d.run(); }), "ariw:runtime:indexOutOfBounds");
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
