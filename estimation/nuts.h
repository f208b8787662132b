// The No-U-Turn sampler on R^D over a log density with gradient given as a
// plain function: one transition per call, adapting in warm-up.
//
// A transition draws a momentum p ~ N(0, M) and doubles a leapfrog trajectory in random directions and picks the next
// point from it multinomially, with weights exp(-H): within a subtree by
// uniform progressive sampling, between the old trajectory and a new
// subtree biased towards the new one (Betancourt 2017). The doubling stops
// at the generalised no-U-turn criterion (rho . p#_end > 0 at both ends,
// checked over the merged tree and, as Stan does, over each subtree joined
// with the first point of its neighbour), at max_depth doublings, or at a
// divergence: an energy error H - H0 above max_energy_error, or a density
// that is -Inf or NaN at a leapfrog point (the subtree is then dropped; the
// chain never moves to such a point).
//
// The metric: M^-1 = diag inv_metric, except on an optional block of
// coordinates (NutsSettings::block) where M^-1 is the dense block_metric:
// there the momentum is L^-T u (L L' = block_metric, u standard normal),
// and the kinetic energy p' M^-1 p, the position's velocity and the sharp
// momenta of the U-turn criterion take the block's products. Coordinates
// that trade off strongly (a handful of parameters) get a dense block; the
// many weakly coupled ones stay diagonal, whose cost is linear in D.
//
// Warm-up (the first `warmup` transitions): the step size by dual averaging
// of its log towards a mean accept statistic `delta` (Hoffman and Gelman
// 2014; gamma 0.05, t0 10, kappa 0.75, mu = log 10 eps); the inverse
// metric from the variances of the positions in windows (an initial fast
// buffer of 75, slow windows doubling from 25, a terminal buffer of 50,
// shrunk to 15 % / 75 % / 10 % of a warm-up shorter than 150; no windows
// below 20), regularised as (n / (n + 5)) var + 1e-3 (5 / (n + 5)) (on the
// block the same with the window's covariance and the identity); after
// each window the step size is found again by doubling or halving and the
// dual averaging restarts. After the warm-up the step size is exp of the
// averaged log and stays fixed.
//
// All the variates come from the stream the caller passes, so a chain whose
// streams are keyed by its transition number gives the same draws however
// it is split. The work space is sized once; a transition allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "estimation/random_stream.h"

namespace ariw {
namespace estimation {

// log density at q and its gradient into grad (D values); -Inf or NaN
// where it is not defined (grad is then not read).
using LogDensityFn = double (*)(const double* q, double* grad, void* ctx);

struct NutsSettings {
  int32_t max_depth = 10;
  double delta = 0.8;  // target mean accept statistic
  int64_t warmup = 0;  // adapting transitions
  double max_energy_error = 1000.0;
  // The coordinates (0-based, distinct, ascending) whose metric is dense;
  // none by default. The state's block arrays have block_size^2 entries.
  const int64_t* block = nullptr;
  int64_t block_size = 0;
};

// What carries over from one transition to the next (besides the
// position): adaptation state, all plain numbers so that a caller can
// store and restore it exactly.
struct NutsState {
  int64_t transitions = 0;  // done so far
  double step_size = 1.0;
  bool step_size_found = false;  // the first transition searches for it
  double mu = 0, s_bar = 0, x_bar = 0, counter = 0;  // dual averaging of log step size
  std::vector<double> inv_metric;                     // D
  double win_count = 0;
  std::vector<double> win_mean, win_m2;  // D each: Welford sums of the window
  // The dense block (B = block_size, B-by-B by columns): its inverse metric,
  // that matrix's lower Cholesky factor, and the window's Welford sums of
  // cross products (lower triangle).
  std::vector<double> block_metric, block_chol, block_m2;
};

struct NutsInfo {
  int32_t depth;
  int32_t leapfrogs;
  bool divergent;
  double accept_stat;  // mean Metropolis probability over the trajectory
  double energy;       // H at the chosen point
  double step_size;    // the one this transition used
  double log_density;  // at the chosen point
};

// A point of phase space: position, momentum, gradient of the log density.
struct PhasePoint {
  double *q, *p, *g;
  double logp;
};

struct NutsWork {
  int64_t D = 0;
  int32_t max_depth = 0;
  std::vector<double> buffer;
  PhasePoint z, z_fwd, z_bck, z_sample, z_propose, z_init;
  double *p_fwd_fwd, *ps_fwd_fwd, *p_fwd_bck, *ps_fwd_bck, *p_bck_fwd, *ps_bck_fwd, *p_bck_bck, *ps_bck_bck;
  double *rho, *rho_fwd, *rho_bck, *rho_ext;
  // One set per tree depth: the locals of a subtree's recursion.
  struct Level {
    PhasePoint z_final;
    double *p_init_end, *ps_init_end, *rho_init, *p_final_beg, *ps_final_beg, *rho_final, *rho_ext;
  };
  std::vector<Level> levels;
  // The dense block: D-vectors of the diagonal part (0 on the block) and of
  // a velocity, B-vectors and B-by-B matrices of scratch.
  int64_t B = 0;
  std::vector<double> diag, velocity, block_u, block_v, block_a, block_l;
};

void nuts_reserve(NutsWork& w, int64_t D, int32_t max_depth, int64_t block_size = 0);

// A fresh state: unit metric, step size 1 (searched on the first transition),
// with a dense block of block_size coordinates.
void nuts_start(NutsState& st, int64_t D, int64_t block_size = 0);

// The Cholesky factor of a restored state's block_metric into block_chol;
// false when the block metric is not symmetric positive definite.
bool nuts_factor_block(NutsState& st);

// One transition from q (D values, overwritten with the new point).
NutsInfo nuts_transition(const NutsSettings& s, NutsState& st, NutsWork& w, LogDensityFn f, void* ctx, double* q,
                         RandomStream& rs);

}  // namespace estimation
}  // namespace ariw
