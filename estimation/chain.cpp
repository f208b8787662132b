/*
 * Advances one Markov chain over the coordinates phi of the parameters, the coefficients G and the
 * path of covariance matrices. ChainState holds what lasts between iterations, ChainWork the
 * buffers: candidates are built in the work and copied or swapped into the state on success, so a
 * failed or rejected update leaves the state as it was. chain_start and chain_work_reserve must
 * run before the first chain_iteration; draw_vector then reads a state out as a flat vector. Each
 * random stream is keyed by seed, chain, iteration and purpose, and during the burn-in each
 * iteration may end in adapt, which tunes the proposals.
 */
#include "estimation/chain.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "estimation/coef_draw.h"
#include "estimation/coordinates.h"
#include "estimation/dense.h"
#include "estimation/noncentred.h"
#include "estimation/position.h"
#include "estimation/transition_density.h"

namespace ariw {
namespace estimation {

namespace {

// Marks a target that could not be computed: the proposal loops test isfinite(target) and so do
// not start.
const double kMinusInf = -std::numeric_limits<double>::infinity();

// Warm-up: the covariance is learnt over windows ending at these fractions
// of the warm-up; the last fifth adapts only the scale to the final one.
const double kWindowEnds[] = {0.1, 0.2, 0.4, 0.8};

// First window end strictly after start, or -1 when none is left. With burnin 1000 the ends are
// 100, 200, 400 and 800, so start 400 gives 800 and start 800 gives -1. With burnin 5 the first
// end floors to 0 and is skipped.
int64_t window_end_after(int64_t start, int64_t burnin) {
  for (double f : kWindowEnds) {
    int64_t e = static_cast<int64_t>(std::floor(f * burnin));
    if (e > start) return e;
  }
  return -1;
}

// P.G is set separately because phi does not hold the coefficients; the filter and the path steps
// need both in one Params.
void params_with_G(const double* phi, int32_t n, const std::vector<double>& G, Params& P, double* work) {
  params_from_coordinates(phi, n, P, work);
  P.G = G;
}

}  // namespace

// G's n k coordinates, when present, come after the whole of position.h's part, so they start at
// position_size(n, T).
int64_t nuts_position_size(const Data& data, const Settings& s) {
  return position_size(data.n, data.T) + (s.joint_coefficients ? static_cast<int64_t>(data.n) * data.k : 0);
}

// Takes phi's coordinates 0..d-1 and then those from Dq on, which leaves out the path's
// innovations between them. Without joint_coefficients D equals Dq and the second loop adds
// nothing.
std::vector<int64_t> nuts_metric_block(const Data& data, const Settings& s) {
  std::vector<int64_t> block;
  if (!s.dense_metric) return block;
  const int64_t d = coordinate_count(data.n), Dq = position_size(data.n, data.T), D = nuts_position_size(data, s);
  for (int64_t i = 0; i < d; ++i) block.push_back(i);
  for (int64_t i = Dq; i < D; ++i) block.push_back(i);
  return block;
}

// Must agree with what draw_vector writes: for n = 2 and k = 3 it is 2 + 4 + 1 + 6 = 13.
int32_t draw_length(const Data& data) { return data.n + data.n * data.n + 1 + data.n * data.k; }

// Sizes the buffers for the data and the sampler; NUTS gets its own work and the other samplers
// the filter's. cand_path must have the size of the state's path, since accepted candidates are
// swapped in rather than copied.
void chain_work_reserve(ChainWork& w, const Data& data, const Settings& s) {
  const int32_t n = data.n, T = data.T, d = coordinate_count(n);
  const size_t nn = static_cast<size_t>(n) * n;
  if (s.sampler == SamplerKind::nuts) {
    const int64_t D = nuts_position_size(data, s);
    w.metric_block = nuts_metric_block(data, s);
    nuts_reserve(w.nuts, D, s.max_depth, static_cast<int64_t>(w.metric_block.size()));
    w.position.resize(D);
    if (s.joint_coefficients) joint_reserve(w.joint, data);
  } else {
    filter_reserve(w.filter, n, T, s.particles);
  }
  w.inverse.resize(nn * T);
  w.logvar.resize(static_cast<size_t>(n) * T);
  w.logdet.resize(T);
  w.cand_path.resize(nn * T);
  w.innovations.assign(nn * T, 0.0);
  w.phi_new.resize(d);
  w.z.resize(d);
  w.coord_work.resize(4 * nn + 64);
}

// The uniforms are taken in a fixed order (each a_i, the scale f, nu, then g), so changing that
// order changes the start that a seed gives.
void chain_start(const Data& data, const Prior& prior, const Settings& s, const double* G0, const double* S0,
                 ChainState& st) {
  const int32_t n = data.n, T = data.T, k = data.k, d = coordinate_count(n);
  const size_t nn = static_cast<size_t>(n) * n;
  RandomStream rs = random_stream(s.seed_key, s.chain, 0, Purpose::start);
  Params P;
  P.a.resize(n);
  P.C.resize(nn);
  // For u in [0, 1] a_i lies in [0.6, 0.97], which keeps 1 - a_i^2 positive for the square roots
  // below.
  for (int32_t i = 0; i < n; ++i) P.a[i] = 0.6 + 0.37 * uniform(rs);
  double f = xexp((2.0 * uniform(rs) - 1.0) * 0.69314718055994530942);  // 2^(2u - 1)
  // Scales S0 on both sides by sqrt(1 - a_i^2), which keeps it symmetric. With a_i = a_j = 0.6
  // each root is 0.8, so the entry is 0.64 f S0_ij.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      P.C[i + j * n] = std::sqrt(1 - P.a[i] * P.a[i]) * std::sqrt(1 - P.a[j] * P.a[j]) * S0[i + j * n] * f;
  // Between n + 6 and n + 41: for n = 3, from 9 to 44.
  P.nu = n + 1 + 5 + 35 * uniform(rs);
  double g = 0.7 + 0.7 * uniform(rs);
  // Clears windows, scales and the filter_moves flag left from an earlier run before anything is
  // filled in.
  st = ChainState();
  st.phi.resize(d);
  std::vector<double> work(4 * nn + 64);
  coordinates_from_params(P, n, st.phi.data(), work.data());
  st.G.assign(G0, G0 + static_cast<size_t>(n) * k);
  // Zeroes the last n columns of the column-major n-by-k matrix, whatever G0 holds there: for n =
  // 2 and k = 5, entries 6 to 9.
  for (size_t q = static_cast<size_t>(n) * (k - n); q < static_cast<size_t>(n) * k; ++q) st.G[q] = 0.0;
  st.path.resize(nn * T);
  // The path starts constant in time, at S0 times one factor g between 0.7 and 1.4.
  for (int32_t t = 0; t < T; ++t)
    for (size_t q = 0; q < nn; ++q) st.path[nn * t + q] = S0[q] * g;
  // Proposal: independent coordinates of sd 0.1 (the off-diagonal factor
  // entries relative to their column's diagonal).
  st.prop_chol.assign(static_cast<size_t>(d) * d, 0.0);
  // m walks phi after the n entries of a, down the columns of the lower triangular factor. Column
  // j's diagonal sits at n + j n - j(j-1)/2: for n = 3 at 3, 6 and 8. Diagonals are held as logs,
  // hence the exponential that makes the off-diagonal steps relative.
  int32_t m = n;
  for (int32_t i = 0; i < n; ++i) st.prop_chol[i + static_cast<size_t>(i) * d] = 0.1;
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i, ++m)
      st.prop_chol[m + static_cast<size_t>(m) * d] = i == j ? 0.1 : 0.1 * xexp(st.phi[n + j * n - j * (j - 1) / 2]);
  st.prop_chol[(d - 1) + static_cast<size_t>(d - 1) * d] = 0.1;
  // 2.38 / sqrt(d) is the usual scale for a random-walk proposal in d dimensions; the scales are
  // kept as logs, so adaptation can add to them and they stay positive.
  st.log_scale = xlog(2.38 / std::sqrt(static_cast<double>(d)));
  st.log_scale_path = st.log_scale;
  st.log_scale_innovation = st.log_scale;
  st.window_start = 0;
  st.win_count = 0;
  st.win_mean.assign(d, 0.0);
  st.win_m2.assign(static_cast<size_t>(d) * d, 0.0);
  st.iteration = 0;
  // The size and the block length must be those chain_work_reserve gives nuts_reserve, so both
  // come from the same functions.
  if (s.sampler == SamplerKind::nuts)
    nuts_start(st.nuts, nuts_position_size(data, s), static_cast<int64_t>(nuts_metric_block(data, s).size()));
  if (s.joint_coefficients) coefficient_frame(data, prior, S0, st.frame);
}

namespace {

// The well-known optimal acceptance rate of random-walk Metropolis in high dimension; both kinds
// of path-based proposal aim at it, the filter-based ones at s.target.
const double kPathTarget = 0.234;

// Runs after st.iteration has been counted up, so that it - window_start is at least 1 and its
// logarithm is finite.
void adapt(const Settings& s, ChainState& st, const IterationInfo& info, int32_t d) {
  const double accepted = info.accepted, accepted_path = info.accepted_path;
  const int64_t it = st.iteration;  // already counted
  // The gain is t^-0.6 with t the iterations since the window began: 1 at t = 1, 0.125 at t = 32.
  // It returns to 1 with each new window.
  double gamma = xexp(-0.6 * xlog(static_cast<double>(it - st.window_start)));
  if (s.steps > 0) st.log_scale += gamma * (accepted - s.target);
  // At gain 0.125 an acceptance of 0.5 raises the log scale by 0.125 (0.5 - 0.234) = 0.033; one
  // below the target lowers it.
  if (s.path_steps > 0) st.log_scale_path += gamma * (accepted_path - kPathTarget);
  if (s.innovation_steps > 0) st.log_scale_innovation += gamma * (info.accepted_innovation - kPathTarget);
  // Welford update of the window's mean and covariance.
  st.win_count += 1;
  st.win_accepted += accepted;
  // delta is taken from the old mean and the second factor from the new one; as j <= i,
  // win_mean[j] is already updated. For the values 1 then 3, the second step has delta 2 and new
  // mean 2, so m2 = 2 (3 - 2) = 2 and the variance 2 / 1 = 2.
  for (int32_t i = 0; i < d; ++i) {
    double delta = st.phi[i] - st.win_mean[i];
    st.win_mean[i] += delta / st.win_count;
    for (int32_t j = 0; j <= i; ++j) st.win_m2[i + static_cast<size_t>(j) * d] += delta * (st.phi[j] - st.win_mean[j]);
  }
  // No window closes at the end of the burn-in, so these sums cover the iterations since the last
  // window end.
  if (it == s.burnin && s.steps > 0 && st.win_count > 0 && st.win_accepted / st.win_count < 0.01)
    st.filter_moves = false;
  int64_t end = window_end_after(st.window_start, s.burnin);
  if (end > 0 && it == end) {
    double c = st.win_count;
    std::vector<double> cov(static_cast<size_t>(d) * d), L(static_cast<size_t>(d) * d);
    for (int32_t j = 0; j < d; ++j)
      for (int32_t i = j; i < d; ++i) {
        // Shrinks the sample covariance towards a small multiple of the identity, so that it can
        // be factored even with fewer iterations than coordinates. With c = 95 it is 0.95 times
        // the covariance plus 0.00005 on the diagonal.
        double v = c > 1 ? st.win_m2[i + static_cast<size_t>(j) * d] / (c - 1) : 0.0;
        v *= c / (c + 5.0);
        if (i == j) v += 1e-3 * 5.0 / (c + 5.0);
        cov[i + static_cast<size_t>(j) * d] = v;
        cov[j + static_cast<size_t>(i) * d] = v;
      }
    // When the factorisation fails, the old factor and the scales stay in use, but the window is
    // still closed below.
    if (chol_lower(cov.data(), L.data(), d)) {
      // The path-conditioned target is narrower: its scale keeps its ratio
      // to the filter-based one.
      double ratio = st.log_scale_path - st.log_scale, ratio_innovation = st.log_scale_innovation - st.log_scale;
      st.prop_chol = L;
      // The scale learnt so far belonged to the old factor, so it restarts from the standard value
      // for the new one.
      st.log_scale = xlog(2.38 / std::sqrt(static_cast<double>(d)));
      // Without filter-based steps log_scale is not adapted and the ratio would have no meaning,
      // so the path scale restarts at the same standard value.
      st.log_scale_path = st.log_scale + (s.steps > 0 ? ratio : 0.0);
      st.log_scale_innovation = st.log_scale + (s.steps > 0 ? ratio_innovation : 0.0);
    }
    st.window_start = it;
    st.win_count = 0;
    st.win_accepted = 0;
    std::fill(st.win_mean.begin(), st.win_mean.end(), 0.0);
    std::fill(st.win_m2.begin(), st.win_m2.end(), 0.0);
  }
}

// The Metropolis-Hastings decision on log prior lp and log target: accepted
// when log u < (lp_new + target_new) - (lp + target), which then become the
// current values.
bool metropolis_accept(double u, double lp_new, double target_new, double& lp, double& target) {
  // Written as a negated comparison so that a NaN on either side rejects the proposal.
  if (!(xlog(u) < lp_new + target_new - lp - target)) return false;
  lp = lp_new;
  target = target_new;
  return true;
}

// phi' = phi + exp(log_scale) L z into w.phi_new, z from rs.
void propose(const ChainState& st, double log_scale, RandomStream& rs, ChainWork& w, int32_t d) {
  // Takes d normals from rs; the callers draw their acceptance uniform from the same stream
  // afterwards.
  for (int32_t i = 0; i < d; ++i) w.z[i] = normal(rs);
  double sc = xexp(log_scale);
  for (int32_t i = 0; i < d; ++i) {
    double v = 0.0;
    // Reads the lower triangle of prop_chol alone, so the sum stops at j = i.
    for (int32_t j = 0; j <= i; ++j) v += st.prop_chol[i + static_cast<size_t>(j) * d] * w.z[j];
    w.phi_new[i] = st.phi[i] + sc * v;
  }
}

// The target of the NUTS transition: p(q | G, y).
struct PositionTarget {
  // Borrowed pointers into nuts_step's arguments and work, needed for the length of one
  // transition.
  const Data* data;
  const Prior* prior;
  const double* G;
  std::vector<double>* work;
};

// Fits position_log_density to the callback form nuts_transition takes; ctx must point to a
// PositionTarget.
double position_target(const double* q, double* grad, void* ctx) {
  PositionTarget& t = *static_cast<PositionTarget*>(ctx);
  return position_log_density(*t.data, *t.prior, t.G, q, grad, *t.work);
}

// One NUTS transition of (phi, path) given G, or of (phi, path, G); false
// when the position could not be entered or left (the state then stays).
bool nuts_step(const Data& data, const Prior& prior, const Settings& s, ChainState& st, ChainWork& w, uint32_t it,
               NutsInfo& out) {
  const int32_t n = data.n, T = data.T, d = coordinate_count(n);
  // Earlier Metropolis steps may have moved phi since w.P was filled, so it is made again from the
  // state.
  params_with_G(st.phi.data(), n, st.G, w.P, w.coord_work.data());
  if (!position_from_path(w.P, prior, st.path.data(), n, T, w.position.data(), w.position_work)) return false;
  const int64_t Dq = position_size(n, T);
  // Fills the tail of the position behind phi and the innovations, the place nuts_position_size
  // set aside for G.
  if (s.joint_coefficients) position_from_coefficients(st.frame, n, data.k, st.G.data(), w.position.data() + Dq);
  NutsSettings ns;
  ns.max_depth = s.max_depth;
  ns.delta = s.delta;
  ns.warmup = s.burnin;
  ns.block = w.metric_block.data();
  ns.block_size = static_cast<int64_t>(w.metric_block.size());
  PositionTarget target{&data, &prior, st.G.data(), &w.position_work};
  JointTarget joint{&data, &prior, &st.frame, &w.joint};
  RandomStream rs = random_stream(s.seed_key, s.chain, it, Purpose::nuts);
  if (s.joint_coefficients)
    out = nuts_transition(ns, st.nuts, w.nuts, joint_target, &joint, w.position.data(), rs);
  else
    out = nuts_transition(ns, st.nuts, w.nuts, position_target, &target, w.position.data(), rs);
  // The new position is turned back into a path before the state is touched, so a failure here
  // keeps phi, path and G together as they were. By then out and the sampler's own state st.nuts
  // have already been passed through the transition.
  if (!path_from_position(prior, w.position.data(), n, T, w.Pnew, w.cand_path.data(), w.position_work)) return false;
  st.path.swap(w.cand_path);
  // phi is the first d entries of the position.
  std::copy(w.position.begin(), w.position.begin() + d, st.phi.begin());
  if (s.joint_coefficients) coefficients_from_position(st.frame, n, data.k, w.position.data() + Dq, st.G.data());
  return true;
}

}  // namespace

IterationInfo chain_iteration(const Data& data, const Prior& prior, const Settings& s, ChainState& st,
                              ChainWork& w, double* ess_t) {
  const int32_t n = data.n, T = data.T, d = coordinate_count(n);
  // The number of the iteration under way, which keys its streams; st.iteration itself is counted
  // up at the end.
  const uint32_t it = static_cast<uint32_t>(st.iteration + 1);
  IterationInfo info{0, 0, 0, kMinusInf, 0, 0, st.log_scale, NutsInfo{0, 0, false, 0, 0, 0, 0}};

  // 1. G | path
  if (path_factors(st.path.data(), n, T, w.inverse.data(), w.logvar.data(), w.logdet.data(), w.work)) {
    RandomStream rs = random_stream(s.seed_key, s.chain, it, Purpose::coefficients);
    // Drawn into a separate vector so that a failed draw leaves the current G whole.
    std::vector<double> G(st.G.size());
    if (coef_draw(data, prior, w.inverse.data(), w.logvar.data(), rs, G.data(), w.work2))
      st.G = G;
    else
      info.failures += 1;
  } else {
    info.failures += 1;
  }

  // 2. phi | path, by Metropolis steps on the path's transition density
  int32_t accepted_path = 0;
  if (s.path_steps > 0) {
    // This call also fills w.P from phi, which the transition density below reads.
    double lp = log_prior_coordinates(st.phi.data(), prior, n, w.P, w.coord_work.data());
    double target = kMinusInf;
    if (path_factors(st.path.data(), n, T, w.inverse.data(), w.logvar.data(), w.logdet.data(), w.work))
      target = transition_log_density(w.P, st.path.data(), w.inverse.data(), w.logdet.data(), n, T, w.work);
    else
      info.failures += 1;
    // Target is replaced by finite values alone, so the finiteness test really decides whether the
    // loop starts. The path is fixed here, so its inverses and log determinants serve all
    // proposals.
    for (int32_t m = 0; m < s.path_steps && std::isfinite(target); ++m) {
      RandomStream rp = random_stream(s.seed_key, s.chain, it, Purpose::path_proposal, m);
      propose(st, st.log_scale_path, rp, w, d);
      double u = uniform(rp);
      double lp_new = log_prior_coordinates(w.phi_new.data(), prior, n, w.Pnew, w.coord_work.data());
      // A point with no finite prior density is an ordinary rejection and is not counted as a
      // failure, unlike a density that fails to compute.
      if (!std::isfinite(lp_new)) continue;
      double target_new = transition_log_density(w.Pnew, st.path.data(), w.inverse.data(), w.logdet.data(), n, T, w.work);
      if (!std::isfinite(target_new)) {
        info.failures += 1;
        continue;
      }
      if (metropolis_accept(u, lp_new, target_new, lp, target)) {
        st.phi = w.phi_new;
        ++accepted_path;
      }
    }
    // The value reported by gibbs; the NUTS branch and the filter-based steps overwrite it.
    info.loglik = target;
  }

  // 2b. phi and the path together, the path's innovations held fixed
  int32_t accepted_innovation = 0;
  if (s.innovation_steps > 0) {
    // w.P may still belong to the phi from before step 2's acceptances, and the innovations must
    // match the current phi and path.
    params_with_G(st.phi.data(), n, st.G, w.P, w.coord_work.data());
    if (innovations_from_path(w.P, st.path.data(), n, T, w.innovations.data(), w.work)) {
      // w.Pnew serves as scratch here, so that w.P stays as set for the innovations.
      double lp = log_prior_coordinates(st.phi.data(), prior, n, w.Pnew, w.coord_work.data());
      // This target includes the log prior. The innovations stay fixed, yet their density still
      // changes with nu, and the observation density changes because the path moves.
      double target = lp + innovations_log_density(w.innovations.data(), w.P.nu, n, T) +
                      observation_log_density(data, st.G.data(), st.path.data(), w.work);
      const size_t nn = static_cast<size_t>(n) * n;
      for (int32_t m = 0; m < s.innovation_steps && std::isfinite(target); ++m) {
        RandomStream rp = random_stream(s.seed_key, s.chain, it, Purpose::innovation_proposal, m);
        propose(st, st.log_scale_innovation, rp, w, d);
        double u = uniform(rp);
        double lp_new = log_prior_coordinates(w.phi_new.data(), prior, n, w.Pnew, w.coord_work.data());
        if (!std::isfinite(lp_new)) continue;
        // cand_path may hold a path from an earlier step, so its first matrix is set before the
        // rest is rebuilt from it.
        std::copy(st.path.begin(), st.path.begin() + nn, w.cand_path.begin());  // Sigma_1 stays
        if (!path_from_innovations(w.Pnew, w.innovations.data(), n, T, w.cand_path.data(), w.work)) {
          info.failures += 1;
          continue;
        }
        double target_new = lp_new + innovations_log_density(w.innovations.data(), w.Pnew.nu, n, T) +
                            observation_log_density(data, st.G.data(), w.cand_path.data(), w.work);
        // The prior is already in both targets, hence the direct comparison instead of
        // metropolis_accept; a NaN target is rejected.
        if (xlog(u) < target_new - target) {
          st.phi = w.phi_new;
          // phi and path must change together: the held innovations then still describe the new
          // pair, and the next proposal can use them without recomputing.
          st.path.swap(w.cand_path);
          target = target_new;
          ++accepted_innovation;
        }
      }
    } else {
      info.failures += 1;
    }
  }
  info.accepted_innovation = s.innovation_steps > 0 ? static_cast<double>(accepted_innovation) / s.innovation_steps : 0.0;

  if (s.sampler == SamplerKind::nuts) {
    // 3'. (phi, path) | G by one NUTS transition of the position
    if (!nuts_step(data, prior, s, st, w, it, info.nuts)) info.failures += 1;
    for (int32_t t = 0; t < T; ++t) ess_t[t] = 0.0;
    info.accepted_path = s.path_steps > 0 ? static_cast<double>(accepted_path) / s.path_steps : 0.0;
    info.accepted = info.nuts.accept_stat;
    info.loglik = info.nuts.log_density;
    st.iteration += 1;
    // NUTS warms up inside its own transition; adapt is needed just for the random-walk proposals
    // of steps 2 and 2b.
    if (st.iteration <= s.burnin && (s.path_steps > 0 || s.innovation_steps > 0)) adapt(s, st, info, d);
    info.log_scale = xlog(info.nuts.step_size);
    return info;
  }

  // 3. path | a, C, nu, G: the conditional filter with the current path as reference
  params_with_G(st.phi.data(), n, st.G, w.P, w.coord_work.data());
  double loglik;
  {
    RandomStream rs = random_stream(s.seed_key, s.chain, it, Purpose::path);
    loglik = run_filter(data, w.P, prior, w.filter, rs, st.path.data());
    // The backward draw runs only on a filter with a finite estimate and goes on with the same
    // stream. On failure the old path stays and min_ess remains 0.
    if (std::isfinite(loglik) && backward_draw(w.P, w.filter, rs, w.cand_path.data())) {
      st.path.swap(w.cand_path);
      double m = w.filter.ess[0];
      for (int32_t t = 0; t < T; ++t) {
        // Copied now because step 4's filter runs reuse w.filter.
        ess_t[t] = w.filter.ess[t];
        if (w.filter.ess[t] < m) m = w.filter.ess[t];
      }
      info.min_ess = m;
    } else {
      info.failures += 1;
      for (int32_t t = 0; t < T; ++t) ess_t[t] = 0.0;
    }
  }

  // 4. phi by Metropolis-Hastings on the likelihood estimate
  int32_t accepted = 0;
  const int32_t steps = st.filter_moves ? s.steps : 0;
  if (steps > 0) {
    double lp = log_prior_coordinates(st.phi.data(), prior, n, w.Pnew, w.coord_work.data());
    // The current point keeps the estimate it was accepted with, starting from the conditional
    // filter's; it is not computed again for each proposal. If that estimate is not finite, no
    // proposal is made.
    double target = loglik;
    for (int32_t m = 0; m < steps && std::isfinite(target); ++m) {
      RandomStream rp = random_stream(s.seed_key, s.chain, it, Purpose::proposal, m);
      propose(st, st.log_scale, rp, w, d);
      double u = uniform(rp);
      double lp_new = log_prior_coordinates(w.phi_new.data(), prior, n, w.Pnew, w.coord_work.data());
      if (!std::isfinite(lp_new)) continue;
      // The prior call is not given G, so the filter's parameters get it here.
      w.Pnew.G = st.G;
      RandomStream rf = random_stream(s.seed_key, s.chain, it, Purpose::filter, m);
      // No reference path is passed: this run is unconditional, with a stream of its own.
      double target_new = run_filter(data, w.Pnew, prior, w.filter, rf, nullptr);
      if (!std::isfinite(target_new)) {
        info.failures += 1;
        continue;
      }
      if (metropolis_accept(u, lp_new, target_new, lp, target)) {
        st.phi = w.phi_new;
        ++accepted;
        // Must come before the next proposal's run_filter reuses w.filter; it takes the path from
        // the very run whose estimate was accepted.
        lineage_draw(w.filter, rf, st.path.data());
      }
    }
    info.loglik = target;
  }
  info.accepted_path = s.path_steps > 0 ? static_cast<double>(accepted_path) / s.path_steps : 0.0;
  // With no filter-based steps, as in gibbs or after they were dropped, the path-conditioned rate
  // is reported instead.
  info.accepted = steps > 0 ? static_cast<double>(accepted) / steps : info.accepted_path;
  // Counted before adapt, which relies on it; the last adaptation is at iteration burnin, after
  // which the proposals stay fixed.
  st.iteration += 1;
  if (st.iteration <= s.burnin) adapt(s, st, info, d);
  info.log_scale = steps > 0 ? st.log_scale : st.log_scale_path;
  return info;
}

// Makes the parameters again from phi, since w.P may be left over from an earlier point, and
// overwrites w.P. out needs room for draw_length(data) values; C and G go out column by column.
void draw_vector(const Data& data, const ChainState& st, ChainWork& w, double* out) {
  const int32_t n = data.n;
  params_from_coordinates(st.phi.data(), n, w.P, w.coord_work.data());
  int32_t q = 0;
  for (int32_t i = 0; i < n; ++i) out[q++] = w.P.a[i];
  for (int32_t i = 0; i < n * n; ++i) out[q++] = w.P.C[i];
  out[q++] = w.P.nu;
  for (size_t i = 0; i < st.G.size(); ++i) out[q++] = st.G[i];
}

}  // namespace estimation
}  // namespace ariw
