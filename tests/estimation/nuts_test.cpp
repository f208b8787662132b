// The NUTS transition on targets whose moments are known: a correlated 2-D
// Gaussian, a 50-D Gaussian with scales from 0.01 to 100 (only a learnt
// metric makes it cheap), Neal's funnel (divergences), a density with a
// cliff and a NaN region (divergent, never a NaN drawn), and the same draws
// whether a chain runs in one piece or is restored from its state; with a
// dense metric on a block of coordinates, a Gaussian whose block is
// strongly correlated (moments, the learnt metric, and fewer gradients per
// effective draw than with the diagonal one).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

#include "estimation/nuts.h"
#include "estimation/random_stream.h"

using namespace ariw::estimation;

namespace {

// N(mean, inverse of prec), prec D-by-D by columns.
struct Gauss {
  int D;
  std::vector<double> mean, prec;
};

double gauss_logp(const double* q, double* g, void* ctx) {
  const Gauss& G = *static_cast<const Gauss*>(ctx);
  double lp = 0.0;
  for (int i = 0; i < G.D; ++i) {
    double s = 0.0;
    for (int j = 0; j < G.D; ++j) s += G.prec[i + j * G.D] * (q[j] - G.mean[j]);
    g[i] = -s;
    lp -= 0.5 * (q[i] - G.mean[i]) * s;
  }
  return lp;
}

// Diagonal Gaussian without the D^2 loop.
struct DiagGauss {
  int D;
  std::vector<double> mean, sd;
};

double diag_logp(const double* q, double* g, void* ctx) {
  const DiagGauss& G = *static_cast<const DiagGauss*>(ctx);
  double lp = 0.0;
  for (int i = 0; i < G.D; ++i) {
    double z = (q[i] - G.mean[i]) / G.sd[i];
    g[i] = -z / G.sd[i];
    lp -= 0.5 * z * z;
  }
  return lp;
}

// Neal's funnel: v ~ N(0, 3^2), x_i | v ~ N(0, e^v), i = 1..9.
double funnel_logp(const double* q, double* g, void*) {
  const double v = q[0];
  double lp = -v * v / 18.0, gv = -v / 9.0;
  const double ev = std::exp(-v);
  for (int i = 1; i < 10; ++i) {
    lp += -0.5 * q[i] * q[i] * ev - 0.5 * v;
    gv += 0.5 * q[i] * q[i] * ev - 0.5;
    g[i] = -q[i] * ev;
  }
  g[0] = gv;
  return lp;
}

// A standard 2-D Gaussian cut at q0 < 0.5 (-Inf beyond) with NaN where
// q1 > 1.
double cliff_logp(const double* q, double* g, void*) {
  if (q[0] >= 0.5) return -std::numeric_limits<double>::infinity();
  if (q[1] > 1.0) return std::numeric_limits<double>::quiet_NaN();
  g[0] = -q[0];
  g[1] = -q[1];
  return -0.5 * (q[0] * q[0] + q[1] * q[1]);
}

const uint32_t kSeed = 12345;

struct ChainRun {
  std::vector<double> draws;  // D per kept transition
  std::vector<NutsInfo> info;  // every transition
  NutsState state;
};

// One chain of warmup + kept transitions from q0; transition i draws from
// the stream of (seed, chain, i).
ChainRun run_chain(int64_t D, LogDensityFn f, void* ctx, std::vector<double> q, int64_t warmup, int64_t kept,
              uint32_t chain, int32_t max_depth = 10, const std::vector<int64_t>& block = {}) {
  NutsSettings s;
  s.warmup = warmup;
  s.max_depth = max_depth;
  s.block = block.data();
  s.block_size = static_cast<int64_t>(block.size());
  ChainRun r;
  nuts_start(r.state, D, s.block_size);
  NutsWork w;
  nuts_reserve(w, D, max_depth, s.block_size);
  for (int64_t i = 0; i < warmup + kept; ++i) {
    RandomStream rs = random_stream(kSeed, chain, static_cast<uint32_t>(i + 1), Purpose::nuts);
    NutsInfo inf = nuts_transition(s, r.state, w, f, ctx, q.data(), rs);
    r.info.push_back(inf);
    if (i >= warmup) r.draws.insert(r.draws.end(), q.begin(), q.end());
  }
  return r;
}

// Mean of x and its standard error by batch means (40 batches).
void batch_mean(const std::vector<double>& x, double& mean, double& se) {
  const size_t B = 40, m = x.size() / B;
  double tot = 0.0;
  std::vector<double> bm(B, 0.0);
  for (size_t b = 0; b < B; ++b) {
    for (size_t i = 0; i < m; ++i) bm[b] += x[b * m + i];
    bm[b] /= m;
    tot += bm[b];
  }
  mean = tot / B;
  double v = 0.0;
  for (double b : bm) v += (b - mean) * (b - mean);
  se = std::sqrt(v / (B - 1) / B);
}

// z-scores of the mean and variance of coordinate i against the truth.
void moment_z(const ChainRun& r, int64_t D, int64_t i, double mean, double var, double& z_mean, double& z_var) {
  const size_t N = r.draws.size() / D;
  std::vector<double> x(N), x2(N);
  for (size_t t = 0; t < N; ++t) {
    x[t] = r.draws[t * D + i];
    x2[t] = (x[t] - mean) * (x[t] - mean);
  }
  double m, se, m2, se2;
  batch_mean(x, m, se);
  batch_mean(x2, m2, se2);
  z_mean = (m - mean) / se;
  z_var = (m2 - var) / se2;
}

double mean_accept(const ChainRun& r, int64_t from, int64_t to) {
  double s = 0.0;
  for (int64_t i = from; i < to; ++i) s += r.info[i].accept_stat;
  return s / (to - from);
}

}  // namespace

TEST(Nuts, CorrelatedGaussianMomentsAndAcceptance) {
  // sd 1 and 2, correlation 0.9, mean (1, -2).
  const double s1 = 1, s2 = 2, rho = 0.9, det = s1 * s1 * s2 * s2 * (1 - rho * rho);
  Gauss G{2, {1.0, -2.0}, {s2 * s2 / det, -rho * s1 * s2 / det, -rho * s1 * s2 / det, s1 * s1 / det}};
  for (uint32_t chain = 1; chain <= 2; ++chain) {
    ChainRun r = run_chain(2, gauss_logp, &G, {3.0, 3.0}, 1000, 8000, chain);
    double zm, zv;
    moment_z(r, 2, 0, 1.0, s1 * s1, zm, zv);
    EXPECT_LT(std::fabs(zm), 4.0) << chain;
    EXPECT_LT(std::fabs(zv), 4.0) << chain;
    moment_z(r, 2, 1, -2.0, s2 * s2, zm, zv);
    EXPECT_LT(std::fabs(zm), 4.0) << chain;
    EXPECT_LT(std::fabs(zv), 4.0) << chain;
    // The covariance: E (x0 - m0)(x1 - m1) = rho s1 s2.
    std::vector<double> c(r.draws.size() / 2);
    for (size_t t = 0; t < c.size(); ++t) c[t] = (r.draws[2 * t] - 1.0) * (r.draws[2 * t + 1] + 2.0);
    double m, se;
    batch_mean(c, m, se);
    EXPECT_LT(std::fabs(m - rho * s1 * s2) / se, 4.0) << chain;
    // In two dimensions the accept statistic falls steeply with the step
    // size, and the averaged log step size lands below the one of 0.8:
    // the statistic after the warm-up is higher, as in Stan.
    double acc = mean_accept(r, 1000, 9000);
    EXPECT_GT(acc, 0.75) << chain;
    EXPECT_LT(acc, 0.95) << chain;
    for (size_t i = 0; i < r.info.size(); ++i) {
      const NutsInfo& inf = r.info[i];
      // Early warm-up tries step sizes that diverge; afterwards none does.
      if (i >= 1000) {
        EXPECT_FALSE(inf.divergent) << i;
      }
      // A trajectory of depth j has at least the 2^j - 1 steps of its
      // accepted subtrees and fewer than 2^(j+1).
      EXPECT_GE(inf.leapfrogs, (1 << inf.depth) - 1);
      EXPECT_LT(inf.leapfrogs, 1 << (inf.depth + 1));
    }
  }
}

TEST(Nuts, ScaledGaussianLearnsItsMetric) {
  const int D = 50;
  DiagGauss G{D, std::vector<double>(D), std::vector<double>(D)};
  for (int i = 0; i < D; ++i) {
    G.sd[i] = std::pow(10.0, -2.0 + 4.0 * i / (D - 1));
    G.mean[i] = (i % 3 - 1) * G.sd[i];
  }
  std::vector<double> q0(D);
  for (int i = 0; i < D; ++i) q0[i] = G.mean[i] + 0.5 * G.sd[i];
  ChainRun r = run_chain(D, diag_logp, &G, q0, 1000, 4000, 3);
  int bad = 0;
  double worst = 0;
  for (int i = 0; i < D; ++i) {
    double zm, zv;
    moment_z(r, D, i, G.mean[i], G.sd[i] * G.sd[i], zm, zv);
    worst = std::max(worst, std::max(std::fabs(zm), std::fabs(zv)));
    if (std::fabs(zm) > 3.5 || std::fabs(zv) > 3.5) ++bad;
    // The learnt inverse metric is the variance, within the error of the
    // last window's estimate (its 500 draws).
    double ratio = r.state.inv_metric[i] / (G.sd[i] * G.sd[i]);
    EXPECT_GT(ratio, 0.6) << i;
    EXPECT_LT(ratio, 1.5) << i;
  }
  EXPECT_LE(bad, 1) << "worst |z| " << worst;
  EXPECT_LT(worst, 5.0);
  // The averaged log step size lands somewhat below the one of 0.8.
  double acc = mean_accept(r, 1000, 5000);
  EXPECT_GT(acc, 0.75);
  EXPECT_LT(acc, 0.95);
  // With the metric learnt the trajectories are short; with the unit
  // metric they would need ~ 100 / 0.01 steps and hit the maximum depth.
  double depth = 0;
  for (int64_t i = 1000; i < 5000; ++i) depth += r.info[i].depth;
  EXPECT_LT(depth / 4000, 4.5);
  ChainRun u = run_chain(D, diag_logp, &G, q0, 0, 20, 3, 8);
  int hits = 0;
  for (const NutsInfo& inf : u.info) hits += inf.depth == 8;
  EXPECT_GE(hits, 15);
}

TEST(Nuts, FunnelReportsDivergences) {
  std::vector<double> q0(10, 0.5);
  ChainRun r = run_chain(10, funnel_logp, nullptr, q0, 500, 2000, 1);
  // The neck's curvature grows without bound: some trajectories diverge
  // (in the warm-up at least, where the step size is still large).
  int div = 0;
  for (const NutsInfo& inf : r.info) div += inf.divergent;
  EXPECT_GT(div, 0);
  for (double v : r.draws) EXPECT_TRUE(std::isfinite(v));
  // In the neck (v = -12: the x_i have sd 0.0025) with the step size learnt
  // above every trajectory diverges at once and the chain stays put.
  NutsSettings s;
  NutsWork w;
  nuts_reserve(w, 10, s.max_depth);
  for (uint32_t i = 1; i <= 20; ++i) {
    std::vector<double> q(10, 0.001);
    q[0] = -12.0;
    NutsState st = r.state;
    st.transitions = 1000;
    RandomStream rs = random_stream(kSeed, 7, i, Purpose::nuts);
    NutsInfo inf = nuts_transition(s, st, w, funnel_logp, nullptr, q.data(), rs);
    EXPECT_TRUE(inf.divergent) << i;
    EXPECT_LE(inf.depth, 1) << i;
    EXPECT_TRUE(std::isfinite(inf.energy) && std::isfinite(inf.accept_stat)) << i;
  }
}

TEST(Nuts, CliffAndNaNAreDivergencesNeverDraws) {
  ChainRun r = run_chain(2, cliff_logp, nullptr, {-1.0, 0.0}, 300, 2000, 4);
  int div = 0;
  for (size_t t = 0; t < r.draws.size() / 2; ++t) {
    EXPECT_LT(r.draws[2 * t], 0.5);
    EXPECT_LE(r.draws[2 * t + 1], 1.0);
  }
  for (const NutsInfo& inf : r.info) {
    div += inf.divergent;
    EXPECT_TRUE(std::isfinite(inf.energy));
    EXPECT_TRUE(std::isfinite(inf.accept_stat));
    EXPECT_TRUE(std::isfinite(inf.log_density));
    EXPECT_TRUE(inf.step_size > 0 && std::isfinite(inf.step_size));
  }
  EXPECT_GT(div, 20);
  // A start outside the support: no move, a divergence, no NaN.
  std::vector<double> q = {2.0, 0.0};
  NutsSettings s;
  NutsState st;
  nuts_start(st, 2);
  NutsWork w;
  nuts_reserve(w, 2, s.max_depth);
  RandomStream rs = random_stream(1, 1, 1, Purpose::nuts);
  NutsInfo inf = nuts_transition(s, st, w, cliff_logp, nullptr, q.data(), rs);
  EXPECT_TRUE(inf.divergent);
  EXPECT_EQ(q[0], 2.0);
  EXPECT_EQ(inf.leapfrogs, 0);
}

TEST(Nuts, SplitChainGivesTheSameDraws) {
  // Across the warm-up's window ends and its end: split at 7, 99, 150.
  const double s1 = 1, s2 = 0.5, rho = -0.6, det = s1 * s1 * s2 * s2 * (1 - rho * rho);
  Gauss G{2, {0.0, 1.0}, {s2 * s2 / det, -rho * s1 * s2 / det, -rho * s1 * s2 / det, s1 * s1 / det}};
  const int64_t warmup = 200, total = 300;
  ChainRun whole = run_chain(2, gauss_logp, &G, {1.0, 1.0}, warmup, total - warmup, 9);
  NutsSettings s;
  s.warmup = warmup;
  std::vector<double> q = {1.0, 1.0}, draws;
  NutsState st;
  nuts_start(st, 2);
  const int64_t cuts[] = {0, 7, 99, 150, 201, total};
  for (int c = 0; c + 1 < 6; ++c) {
    NutsState restored = st;  // as a caller restores it from plain numbers
    NutsWork w;
    nuts_reserve(w, 2, s.max_depth);
    for (int64_t i = cuts[c]; i < cuts[c + 1]; ++i) {
      RandomStream rs = random_stream(kSeed, 9, static_cast<uint32_t>(i + 1), Purpose::nuts);
      NutsInfo inf = nuts_transition(s, restored, w, gauss_logp, &G, q.data(), rs);
      EXPECT_EQ(inf.energy, whole.info[i].energy) << i;
      EXPECT_EQ(inf.step_size, whole.info[i].step_size) << i;
      if (i >= warmup) draws.insert(draws.end(), q.begin(), q.end());
    }
    st = restored;
  }
  ASSERT_EQ(draws.size(), whole.draws.size());
  for (size_t i = 0; i < draws.size(); ++i) EXPECT_EQ(draws[i], whole.draws[i]) << i;
  EXPECT_EQ(st.step_size, whole.state.step_size);
  EXPECT_EQ(st.inv_metric, whole.state.inv_metric);
  // The step size is fixed after the warm-up.
  for (int64_t i = warmup + 1; i < total; ++i) EXPECT_EQ(whole.info[i].step_size, whole.info[warmup].step_size);
}

namespace {

// A Gaussian of D = 12: on the coordinates kBlock an AR(1) correlation of
// rho = 0.95 scaled by sd from 0.1 to 10 (its precision is tridiagonal),
// elsewhere independent with sd 0.3, 1, 3, 0.05.
const std::vector<int64_t> kBlock = {0, 1, 2, 3, 8, 9, 10, 11};
const int kOther[] = {4, 5, 6, 7};
const double kOtherSd[] = {0.3, 1.0, 3.0, 0.05};
const double kRho = 0.95;

double block_sd(int r) { return std::pow(10.0, -1.0 + 2.0 * r / 7.0); }

double block_cov(int r, int c) { return block_sd(r) * block_sd(c) * std::pow(kRho, std::abs(r - c)); }

Gauss correlated_gauss() {
  const int D = 12, B = 8;
  Gauss G{D, std::vector<double>(D), std::vector<double>(D * D, 0.0)};
  for (int i = 0; i < D; ++i) G.mean[i] = 0.5 * (i % 4) - 0.7;
  const double f = 1.0 / (1.0 - kRho * kRho);
  for (int r = 0; r < B; ++r) {
    const int64_t i = kBlock[r];
    const double diag = (r == 0 || r == B - 1) ? 1.0 : 1.0 + kRho * kRho;
    G.prec[i + i * D] = f * diag / (block_sd(r) * block_sd(r));
    if (r + 1 < B) {
      const int64_t j = kBlock[r + 1];
      G.prec[i + j * D] = G.prec[j + i * D] = -f * kRho / (block_sd(r) * block_sd(r + 1));
    }
  }
  for (int m = 0; m < 4; ++m) G.prec[kOther[m] + kOther[m] * D] = 1.0 / (kOtherSd[m] * kOtherSd[m]);
  return G;
}

// The smallest effective sample size over the coordinates (variance over
// the squared batch-means standard error of the mean).
double min_ess(const ChainRun& r, int64_t D) {
  const size_t N = r.draws.size() / D;
  double least = 1e300;
  for (int64_t i = 0; i < D; ++i) {
    std::vector<double> x(N);
    double mu = 0, v = 0;
    for (size_t t = 0; t < N; ++t) mu += (x[t] = r.draws[t * D + i]);
    mu /= N;
    for (double e : x) v += (e - mu) * (e - mu);
    v /= N - 1;
    double m, se;
    batch_mean(x, m, se);
    least = std::min(least, v / (se * se));
  }
  return least;
}

int64_t leapfrogs(const ChainRun& r, int64_t from) {
  int64_t s = 0;
  for (size_t i = from; i < r.info.size(); ++i) s += r.info[i].leapfrogs;
  return s;
}

}  // namespace

TEST(Nuts, DenseBlockRecoversACorrelatedGaussianWithFewerGradients) {
  const Gauss G = correlated_gauss();
  const int64_t D = 12, B = 8, warmup = 1000, kept = 8000;
  std::vector<double> q0(D, 1.0);
  for (uint32_t chain = 1; chain <= 2; ++chain) {
    ChainRun dense = run_chain(D, gauss_logp, const_cast<Gauss*>(&G), q0, warmup, kept, chain, 10, kBlock);
    ChainRun diag = run_chain(D, gauss_logp, const_cast<Gauss*>(&G), q0, warmup, kept, chain);
    // Means and variances of every coordinate, and the covariance of two
    // neighbours in the block.
    for (int64_t i = 0; i < D; ++i) {
      double var = 0;
      for (int r = 0; r < B; ++r)
        if (kBlock[r] == i) var = block_sd(r) * block_sd(r);
      for (int m = 0; m < 4; ++m)
        if (kOther[m] == i) var = kOtherSd[m] * kOtherSd[m];
      double zm, zv;
      moment_z(dense, D, i, G.mean[i], var, zm, zv);
      EXPECT_LT(std::fabs(zm), 4.0) << chain << " " << i;
      EXPECT_LT(std::fabs(zv), 4.0) << chain << " " << i;
    }
    std::vector<double> c(kept);
    for (int64_t t = 0; t < kept; ++t)
      c[t] = (dense.draws[t * D + 2] - G.mean[2]) * (dense.draws[t * D + 3] - G.mean[3]);
    double m, se;
    batch_mean(c, m, se);
    EXPECT_LT(std::fabs(m - block_cov(2, 3)) / se, 4.0) << chain;
    // The learnt block is the covariance (within the error of the last
    // window's estimate), its factor the Cholesky factor of what it holds,
    // and the diagonal part the variances.
    const NutsState& st = dense.state;
    for (int c2 = 0; c2 < B; ++c2)
      for (int r = 0; r < B; ++r) {
        const double got = st.block_metric[r + c2 * B], want = block_cov(r, c2);
        EXPECT_EQ(got, st.block_metric[c2 + r * B]);
        const double corr = got / std::sqrt(st.block_metric[r + r * B] * st.block_metric[c2 + c2 * B]);
        EXPECT_LT(std::fabs(corr - want / (block_sd(r) * block_sd(c2))), 0.1) << r << " " << c2;
        if (r == c2) {
          EXPECT_GT(got / want, 0.6) << r;
          EXPECT_LT(got / want, 1.5) << r;
        }
        double llt = 0;
        for (int k = 0; k < B; ++k) llt += st.block_chol[r + k * B] * st.block_chol[c2 + k * B];
        EXPECT_NEAR(llt, got, 1e-12 * std::fabs(want) + 1e-15) << r << " " << c2;
      }
    for (int m2 = 0; m2 < 4; ++m2) {
      const double ratio = st.inv_metric[kOther[m2]] / (kOtherSd[m2] * kOtherSd[m2]);
      EXPECT_GT(ratio, 0.6) << m2;
      EXPECT_LT(ratio, 1.5) << m2;
    }
    // The dense block decorrelates the ridge: more effective draws per
    // gradient of the slowest coordinate than the diagonal metric (which
    // must take steps as short as the ridge's narrow direction).
    const double per_dense = min_ess(dense, D) / leapfrogs(dense, warmup);
    const double per_diag = min_ess(diag, D) / leapfrogs(diag, warmup);
    EXPECT_GT(per_dense, 2.0 * per_diag) << "ESS per gradient, dense " << per_dense << ", diagonal " << per_diag;
    std::printf("chain %u: ESS per gradient dense %.4g, diagonal %.4g (ratio %.3g)\n", chain, per_dense, per_diag,
                per_dense / per_diag);
  }
}

TEST(Nuts, DenseBlockChainSplitAndRestoredGivesTheSameDraws) {
  // D = 4 with the block {1, 3}: split across the window ends and the end
  // of the warm-up; each piece starts from a state rebuilt from its plain
  // numbers (the block's factor recomputed, as a checkpoint restores it).
  Gauss G{4, {0.0, 1.0, -1.0, 2.0}, std::vector<double>(16, 0.0)};
  const double r = 0.8, s1 = 0.5, s3 = 2.0, det = s1 * s1 * s3 * s3 * (1 - r * r);
  G.prec[0] = 1.0;
  G.prec[2 + 2 * 4] = 4.0;
  G.prec[1 + 1 * 4] = s3 * s3 / det;
  G.prec[3 + 3 * 4] = s1 * s1 / det;
  G.prec[1 + 3 * 4] = G.prec[3 + 1 * 4] = -r * s1 * s3 / det;
  const std::vector<int64_t> block = {1, 3};
  const int64_t warmup = 200, total = 300;
  ChainRun whole = run_chain(4, gauss_logp, &G, {1.0, 1.0, 1.0, 1.0}, warmup, total - warmup, 9, 10, block);
  ChainRun plain = run_chain(4, gauss_logp, &G, {1.0, 1.0, 1.0, 1.0}, warmup, total - warmup, 9);
  EXPECT_NE(whole.draws, plain.draws);
  NutsSettings s;
  s.warmup = warmup;
  s.block = block.data();
  s.block_size = 2;
  std::vector<double> q = {1.0, 1.0, 1.0, 1.0}, draws;
  NutsState st;
  nuts_start(st, 4, 2);
  const int64_t cuts[] = {0, 7, 99, 150, 201, total};
  for (int c = 0; c + 1 < 6; ++c) {
    NutsState restored = st;
    restored.block_chol.assign(4, -7.0);
    ASSERT_TRUE(nuts_factor_block(restored));
    EXPECT_EQ(restored.block_chol, st.block_chol) << c;
    NutsWork w;
    nuts_reserve(w, 4, s.max_depth, 2);
    for (int64_t i = cuts[c]; i < cuts[c + 1]; ++i) {
      RandomStream rs = random_stream(kSeed, 9, static_cast<uint32_t>(i + 1), Purpose::nuts);
      NutsInfo inf = nuts_transition(s, restored, w, gauss_logp, &G, q.data(), rs);
      EXPECT_EQ(inf.energy, whole.info[i].energy) << i;
      if (i >= warmup) draws.insert(draws.end(), q.begin(), q.end());
    }
    st = restored;
  }
  EXPECT_EQ(draws, whole.draws);
  EXPECT_EQ(st.block_metric, whole.state.block_metric);
  EXPECT_EQ(st.inv_metric, whole.state.inv_metric);
  // The learnt block was not left at the identity.
  EXPECT_NE(st.block_metric[1], 0.0);
}

TEST(Nuts, DenseBlockOfTheWrongShapeIsRefused) {
  // A block metric that is not symmetric positive definite fails its factor.
  const std::vector<std::vector<double>> bad = {{1.0, 0.5, 0.4, 1.0}, {1.0, 2.0, 2.0, 1.0},
                                                {1.0, 0.0, 0.0, std::nan("")}, {1.0, 0.0, 0.0}};
  for (const auto& m : bad) {
    NutsState st;
    nuts_start(st, 3, 2);
    st.block_metric = m;
    EXPECT_FALSE(nuts_factor_block(st));
  }
  // Settings whose block does not fit the state or the work space: no move.
  Gauss G{2, {0.0, 0.0}, {1.0, 0.0, 0.0, 1.0}};
  const std::vector<int64_t> block = {0, 1};
  NutsSettings s;
  s.block = block.data();
  s.block_size = 2;
  NutsState st;
  nuts_start(st, 2);  // no block
  NutsWork w;
  nuts_reserve(w, 2, s.max_depth, 2);
  std::vector<double> q = {0.3, 0.2};
  RandomStream rs = random_stream(1, 1, 1, Purpose::nuts);
  NutsInfo inf = nuts_transition(s, st, w, gauss_logp, &G, q.data(), rs);
  EXPECT_TRUE(inf.divergent);
  EXPECT_EQ(inf.leapfrogs, 0);
  EXPECT_EQ(q[0], 0.3);
}
