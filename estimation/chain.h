// One chain of the estimator: its state, one iteration of each sampler, and
// the block of iterations one call runs.
//
// sampler "pmmh" (particle marginal Metropolis-Hastings within Gibbs), one
// iteration:
//   1. G | path, from its Gaussian conditional (coef_draw.h);
//   2. `path_steps` Metropolis proposals of phi (coordinates of (a, C, nu),
//      model.h) accepted on prior x Jacobian x the path's transition density
//      (transition_density.h): cheap local moves given the path; then
//      `innovation_steps` proposals with the path's innovations held fixed,
//      the path moving with phi (noncentred.h): cheap moves along the
//      direction in which path and parameters are coupled;
//   3. the conditional filter at the current (a, C, nu), G, with the current
//      path as reference: it refreshes the particle system and its likelihood
//      estimate, and a backward draw gives a new path;
//   4. `steps` Metropolis-Hastings proposals of phi, each accepted on prior x
//      Jacobian x likelihood estimate of a fresh filter run, the path then
//      drawn from that run: moves that do not condition on the path.
// Steps 3-4 leave p(a, C, nu, path | G, y) invariant (the refreshed particle
// system is the conditional law of the extended target given the path), steps
// 1 and 2 the conditionals they draw from, so the iteration leaves the
// posterior invariant.
//
// sampler "gibbs": steps 1-3 only (particle Gibbs).
//
// sampler "nuts": steps 1-2, then one NUTS transition (nuts.h) of the
// position q (position.h: phi and the path's Bartlett innovations, the path
// a function of them) under p(q | G, y): the position is entered from the
// current (phi, path) and left to the new ones. Its warm-up is the burn-in;
// `max_depth` and `delta` are its maximum tree depth and target accept
// statistic. The filter is not used.
//
// With `joint_coefficients` the NUTS position also holds G (in the
// coordinates of coefficient_gradient.h) and the transition runs under
// p(q, G | y): the trajectory moves the coefficients, (a, C, nu) and the
// path together, along the ridge where B and the path trade off. Step 1
// still draws G from its conditional first (cheap and exact).
//
// With `dense_metric` NUTS learns a dense metric for the parameters, phi
// and (with joint_coefficients) G, whose coordinates trade off along the
// posterior's ridges; the path's innovations keep a diagonal one.
//
// When the filter-based moves are accepted less than once in a hundred over
// the warm-up's last window, the likelihood estimate is too noisy for them
// to help: they are dropped for the rest of the run (the kernel after the
// warm-up stays fixed) and the sampler proceeds as "gibbs".
//
// Proposals are phi' = phi + exp(log_scale) L z (z standard normal), with
// its own scale for the path-conditioned moves; in warm-up the covariance
// L L' is learnt in windows and each scale by Robbins-Monro towards a
// target acceptance rate; afterwards all stay fixed.
#pragma once

#include <cstdint>
#include <vector>

#include "estimation/coefficient_gradient.h"
#include "estimation/filter.h"
#include "estimation/model.h"
#include "estimation/nuts.h"

namespace ariw {
namespace estimation {

enum class SamplerKind : int32_t { pmmh = 1, gibbs = 2, nuts = 3 };

struct Settings {
  SamplerKind sampler;
  int32_t particles;
  int64_t burnin, total, thin;
  uint32_t seed_key, chain;
  int32_t steps;       // filter-based proposals of phi per iteration (pmmh)
  int32_t path_steps;  // path-conditioned proposals of phi per iteration
  int32_t innovation_steps;  // proposals of phi with the innovations held, per iteration
  double target;       // acceptance rate the warm-up aims at (filter-based moves)
  int32_t max_depth;   // nuts: tree doublings per transition at most
  double delta;        // nuts: the accept statistic the step size aims at
  bool joint_coefficients = false;  // nuts: G inside the position
  bool dense_metric = false;        // nuts: a dense metric on phi (and G)
};

struct ChainState {
  int64_t iteration = 0;  // iterations done
  std::vector<double> phi, G, path;
  double log_scale = 0, log_scale_path = 0, log_scale_innovation = 0;
  int64_t window_start = 0;
  std::vector<double> prop_chol;  // d-by-d lower
  double win_count = 0;
  double win_accepted = 0;    // filter-based acceptances summed over the window
  bool filter_moves = true;   // false once the warm-up found them useless
  std::vector<double> win_mean, win_m2;
  NutsState nuts;  // sampler nuts: step size, metric and their warm-up state
  CoefficientFrame frame;  // joint_coefficients: G's coordinates, fixed at the start
};

// What one iteration reports.
struct IterationInfo {
  double accepted;     // fraction of the proposals accepted (filter-based, or path-conditioned for gibbs)
  double accepted_path;  // fraction of the path-conditioned proposals accepted
  double accepted_innovation;  // fraction of the innovation-held proposals accepted
  double loglik;       // likelihood estimate at the current point (pmmh), or the path's transition density (gibbs)
  double min_ess;      // smallest effective sample size of the conditional filter over t
  double failures;     // numerical failures inside the iteration (rejected or skipped updates)
  double log_scale;
  // sampler nuts: its transition's report (zero for the others)
  NutsInfo nuts;
};

// The chain's start from the least-squares fit: G0 (n-by-k, B columns 0) and
// its residual covariance S0.
void chain_start(const Data& data, const Prior& prior, const Settings& s, const double* G0, const double* S0,
                 ChainState& st);

struct ChainWork {
  FilterWork filter;
  std::vector<double> inverse, logvar, logdet, cand_path, innovations, work, work2;
  std::vector<double> phi_new, z, coord_work;
  Params P, Pnew;
  NutsWork nuts;
  std::vector<double> position, position_work;
  JointWork joint;
  std::vector<int64_t> metric_block;  // nuts_metric_block's coordinates
};

void chain_work_reserve(ChainWork& w, const Data& data, const Settings& s);

// One iteration (st.iteration + 1); ess_t receives the conditional filter's
// effective sample sizes (T).
IterationInfo chain_iteration(const Data& data, const Prior& prior, const Settings& s, ChainState& st,
                              ChainWork& w, double* ess_t);

// The length of the NUTS position: position.h's, plus n k with joint_coefficients.
int64_t nuts_position_size(const Data& data, const Settings& s);

// The coordinates of the NUTS position with a dense metric (phi, then G
// with joint_coefficients); none without dense_metric.
std::vector<int64_t> nuts_metric_block(const Data& data, const Settings& s);

// The kept parameter vector of a state: [a; vec C; nu; vec G].
int32_t draw_length(const Data& data);
void draw_vector(const Data& data, const ChainState& st, ChainWork& w, double* out);

}  // namespace estimation
}  // namespace ariw
