// The body of the estimator's block call over array records (run_block.h).
#include "estimation/run_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "estimation/chain.h"
#include "estimation/coordinates.h"
#include "estimation/dense.h"
#include "estimation/input_checks.h"
#include "estimation/position.h"
#include "estimation/random_stream.h"
#include "runtime/host.h"

namespace ariw {
namespace estimation {

namespace {

// Returns v as an integer once it is whole and within lo .. hi. The test is written as a negation
// so that NaN, which fails every comparison, is refused as well, and it comes before the cast
// because converting an out-of-range double is undefined.
int64_t whole(const emlrtStack* sp, double v, const char* name, double lo, double hi) {
  if (!(v == std::floor(v) && v >= lo && v <= hi))
    bad_input(sp, std::string("settings: ") + name + " must be a whole number in " + std::to_string(static_cast<long long>(lo)) +
                      " .. " + std::to_string(static_cast<long long>(hi)));
  return static_cast<int64_t>(v);
}

}  // namespace

// Checks and unpacks the inputs, starts or restores the chain, sizes the outputs, runs the
// iterations and packs the state again. The state's layout is spelled out three times, in
// state_len, in the restore branch and in the packing at the end; a field added to one must be
// added to all three at the same place, or resumed chains read shifted values.
void run_block(const emlrtStack* sp, const BlockInputs& in, const BlockOutputs& out) {
  const emxArray_real_T *y = in.y, *x = in.x, *prior_v = in.prior, *start_v = in.start, *settings_v = in.settings,
                        *state_v = in.state;
  const int32_t T = y->size[0], n = y->size[1];
  if (T < 1 || n < 1 || n > 64) bad_input(sp, "y must be T-by-n with T >= 1 and 1 <= n <= 64");
  if (x->size[0] != T && numel(x) != 0) bad_input(sp, "x must have as many rows as y");
  const int32_t p = numel(x) == 0 ? 0 : x->size[1];
  // k counts the coefficients of one equation: the constant, the p columns of x and n more. With n
  // = 2 and p = 1, k = 4, nk = 8 and nn = 4, so the prior needs 2 * 8 + 6 + 2 * 4 = 30 entries.
  const int32_t k = 1 + p + n, nk = n * k, nn = n * n;
  need_finite(sp, y, "y");
  need_finite(sp, x, "x");
  need_finite(sp, prior_v, "prior");
  need_finite(sp, start_v, "start");
  if (numel(prior_v) != 2 * nk + 2 + 1 + nn + 2 + nn + 1)
    bad_input(sp, "prior must have " + std::to_string(2 * nk + 6 + 2 * nn) + " entries for n = " + std::to_string(n) +
                      ", k = " + std::to_string(k));
  if (numel(start_v) != nk + nn) bad_input(sp, "start must have n*k + n*n entries");
  // This minimum, 13 fixed entries and one seed number, has to hold before sv[5] is read; the
  // exact length can be tested only once m is known.
  if (numel(settings_v) < 14) bad_input(sp, "settings must have at least 14 entries");
  const double* sv = settings_v->data;
  const int32_t m = whole(sp, sv[5], "seed count", 1, 1000);
  if (numel(settings_v) != 13 + m) bad_input(sp, "settings must have 13 entries and the seed");
  // Up to 2^53 in magnitude a double holds every whole number exactly, so neighbouring seeds stay
  // distinct.
  for (int32_t i = 0; i < m; ++i) whole(sp, sv[13 + i], "seed", -9007199254740992.0, 9007199254740992.0);
  Settings s;
  // sampler 4: nuts with the coefficients inside the position; 5 and 6:
  // nuts (3) and nuts with the coefficients inside (4) with a dense metric
  const int64_t kind = whole(sp, sv[0], "sampler", 1, 6);
  // Kinds 1 and 2 are cast directly, so the enumerators of SamplerKind must keep those values.
  // Kinds 3 to 6 all become nuts and differ only in the two flags: 4 sets the first, 5 the second,
  // 6 both.
  s.sampler = kind >= 3 ? SamplerKind::nuts : static_cast<SamplerKind>(kind);
  s.joint_coefficients = kind == 4 || kind == 6;
  s.dense_metric = kind >= 5;
  const bool nuts = s.sampler == SamplerKind::nuts;
  s.particles = whole(sp, sv[1], "particles", 2, 1e6);
  s.burnin = whole(sp, sv[2], "burnin", 0, 2e9);
  s.total = whole(sp, sv[3], "total", 1, 2e9);
  s.thin = whole(sp, sv[4], "thin", 1, 2e9);
  s.seed_key = seed_key(sv + 13, m);
  s.chain = static_cast<uint32_t>(whole(sp, sv[6], "chain", 1, 2e9));
  // Entry 7 has two meanings, a proposal count or a maximum tree depth, each with its own range;
  // the field that does not apply is set to 0.
  s.steps = nuts ? 0 : whole(sp, sv[7], "steps", 0, 1000);
  s.max_depth = nuts ? whole(sp, sv[7], "max tree depth", 1, 20) : 0;
  s.path_steps = whole(sp, sv[11], "path steps", 0, 100000);
  s.innovation_steps = whole(sp, sv[12], "innovation steps", 0, 100000);
  // Gibbs ignores its steps entry, so the next check makes it ask for path or innovation steps.
  if (s.sampler == SamplerKind::gibbs) s.steps = 0;
  if (!nuts && s.steps + s.path_steps + s.innovation_steps == 0) bad_input(sp, "settings: no proposals of (A, C, nu)");
  s.target = sv[8];
  if (!(s.target > 0 && s.target < 1)) bad_input(sp, "settings: target must be in (0, 1)");
  s.delta = s.target;
  const int32_t max_iter = whole(sp, sv[9], "iterations", 1, 2e9);
  const bool keep_paths = sv[10] != 0;
  if (s.total < s.burnin) bad_input(sp, "settings: total must be at least burnin");
  // The product is formed in double, since in 32-bit integers it could overflow before being
  // compared.
  if (!nuts && static_cast<double>(nn) * T * s.particles > 2e9) bad_input(sp, "particles * n^2 * T is too large");

  // pv walks the packed prior in the order documented in run_block.h; the length check above keeps
  // every read inside the array.
  Prior prior;
  const double* pv = prior_v->data;
  prior.coef_mean.assign(pv, pv + nk);
  pv += nk;
  prior.coef_sd.assign(pv, pv + nk);
  pv += nk;
  prior.A_beta[0] = pv[0];
  prior.A_beta[1] = pv[1];
  prior.C_dof = pv[2];
  pv += 3;
  prior.C_mean.assign(pv, pv + nn);
  pv += nn;
  prior.nu_gamma[0] = pv[0];
  prior.nu_gamma[1] = pv[1];
  pv += 2;
  prior.V0.assign(pv, pv + nn);
  pv += nn;
  prior.nu0 = pv[0];
  for (double v : prior.coef_sd)
    if (!(v > 0)) bad_input(sp, "prior: coef_sd must be positive");
  // An n-by-n Wishart or inverse Wishart density is proper only with more than n - 1 degrees of
  // freedom.
  if (!(prior.A_beta[0] > 0 && prior.A_beta[1] > 0 && prior.nu_gamma[0] > 0 && prior.nu_gamma[1] > 0 &&
        prior.C_dof > n - 1 && prior.nu0 > n - 1))
    bad_input(sp, "prior: A_beta and nu_gamma must be positive, C_dof and nu0 above n - 1");

  Data data{n, T, p, k, y->data, x->data};
  ChainState st;
  const int32_t d = coordinate_count(n);
  const size_t path_len = static_cast<size_t>(nn) * T;
  const size_t D = nuts ? static_cast<size_t>(nuts_position_size(data, s)) : 0;
  const size_t frame_len = s.joint_coefficients ? static_cast<size_t>(n + nk) : 0;
  const size_t block = nuts ? nuts_metric_block(data, s).size() : 0;
  // Eight scalars, three vectors of length D, the frame's shift (n) and scales (nk) if the
  // coefficients are in the position, and two block-by-block matrices.
  const size_t nuts_len = nuts ? 8 + 3 * D + frame_len + 2 * block * block : 0;
  const size_t state_len = 4 + d + nk + path_len + 7 + static_cast<size_t>(d) * d + d + static_cast<size_t>(d) * d +
                           2 * static_cast<size_t>(T) + nuts_len;
  const int32_t rows = nuts ? 10 : 8;
  // The first T entries sum the kept iterations and the last T the warm-up ones, matching the two
  // columns of ess.
  std::vector<double> ess_sum(2 * static_cast<size_t>(T), 0.0);
  if (numel(state_v) == 0) {
    std::vector<double> S0(start_v->data + nk, start_v->data + nk + nn), L(nn);
    // The factor L is not used afterwards; the factorization serves to test S0 before the chain
    // starts from it.
    if (!chol_lower(S0.data(), L.data(), n)) bad_input(sp, "start: the residual covariance S0 is not positive definite");
    chain_start(data, prior, s, start_v->data, S0.data(), st);
  } else {
    // The length is tested before anything is read. It could agree by chance for another model, so
    // the header's d, nk and T are compared too.
    if (static_cast<size_t>(numel(state_v)) != state_len)
      bad_input(sp, "state must come from a call with the same data and sampler (" + std::to_string(state_len) + " entries)");
    const double* q = state_v->data;
    st.iteration = static_cast<int64_t>(q[0]);
    if (q[1] != d || q[2] != nk || q[3] != T || st.iteration < 0) bad_input(sp, "state belongs to another model");
    q += 4;
    st.phi.assign(q, q + d);
    q += d;
    st.G.assign(q, q + nk);
    q += nk;
    st.path.assign(q, q + path_len);
    q += path_len;
    st.log_scale = q[0];
    st.window_start = static_cast<int64_t>(q[1]);
    st.win_count = q[2];
    st.log_scale_path = q[3];
    st.win_accepted = q[4];
    st.filter_moves = q[5] != 0;
    st.log_scale_innovation = q[6];
    q += 7;
    st.prop_chol.assign(q, q + static_cast<size_t>(d) * d);
    q += static_cast<size_t>(d) * d;
    st.win_mean.assign(q, q + d);
    q += d;
    st.win_m2.assign(q, q + static_cast<size_t>(d) * d);
    q += static_cast<size_t>(d) * d;
    ess_sum.assign(q, q + 2 * static_cast<size_t>(T));
    q += 2 * static_cast<size_t>(T);
    if (nuts) {
      NutsState& ns = st.nuts;
      ns.transitions = static_cast<int64_t>(q[0]);
      ns.step_size = q[1];
      ns.step_size_found = q[2] != 0;
      ns.mu = q[3];
      ns.s_bar = q[4];
      ns.x_bar = q[5];
      ns.counter = q[6];
      ns.win_count = q[7];
      q += 8;
      ns.inv_metric.assign(q, q + D);
      ns.win_mean.assign(q + D, q + 2 * D);
      ns.win_m2.assign(q + 2 * D, q + 3 * D);
      // Step size and metric entries must be positive and finite; the negated test also catches
      // NaN.
      for (double v : ns.inv_metric)
        if (!(v > 0 && std::isfinite(v))) bad_input(sp, "state: the metric must be positive");
      if (!(ns.step_size > 0 && std::isfinite(ns.step_size))) bad_input(sp, "state: the step size must be positive");
      q += 3 * D;
      if (s.joint_coefficients) {
        st.frame.lbar.assign(q, q + n);
        st.frame.scale.assign(q + n, q + n + nk);
        for (double v : st.frame.scale)
          if (!(v > 0 && std::isfinite(v))) bad_input(sp, "state: the coefficients' scales must be positive");
        for (double v : st.frame.lbar)
          if (!std::isfinite(v)) bad_input(sp, "state: the coefficients' shift must be finite");
        q += n + nk;
      }
      if (block > 0) {
        ns.block_metric.assign(q, q + block * block);
        ns.block_m2.assign(q + block * block, q + 2 * block * block);
        for (double v : ns.block_m2)
          if (!std::isfinite(v)) bad_input(sp, "state: the dense metric's window sums must be finite");
        // The state carries the block metric but no factor of it, so this call has to follow the
        // assignment of block_metric; its result also tells whether the metric is usable.
        if (!nuts_factor_block(ns)) bad_input(sp, "state: the dense metric must be symmetric positive definite");
      }
    }
  }

  // The call stops at the chain's total: with total 1000, 950 iterations done and max_iter 100,
  // run is 50. A finished chain gives 0 and returns its state with empty draws.
  const int64_t run = std::min<int64_t>(max_iter, std::max<int64_t>(0, s.total - st.iteration));
  int64_t kept = 0;
  // Counts the draws with the same rule the loop below uses to store them; if the two differed, j
  // could pass the last column. With burnin 100, thin 5 and iterations 101 to 112, 105 and 110 are
  // kept.
  for (int64_t i = st.iteration + 1; i <= st.iteration + run; ++i)
    if (i > s.burnin && (i - s.burnin) % s.thin == 0) ++kept;
  const int32_t L = draw_length(data);
  emxArray_real_T *draws = out.draws, *paths = out.paths, *info = out.info, *ess = out.ess, *state_out = out.state;
  resize(sp, draws, {L, static_cast<int32_t>(kept)});
  resize(sp, paths, {n, n, keep_paths ? T : 0, keep_paths ? static_cast<int32_t>(kept) : 0});
  resize(sp, info, {rows, static_cast<int32_t>(run)});
  resize(sp, ess, {T, 2});

  ChainWork w;
  chain_work_reserve(w, data, s);
  std::vector<double> ess_t(T);
  int64_t j = 0;
  for (int64_t r = 0; r < run; ++r) {
    emlrtPollInterrupt(sp);
    // This call must advance st.iteration, since nothing else in the loop does; the tests below
    // therefore see the number of the iteration just finished.
    IterationInfo it = chain_iteration(data, prior, s, st, w, ess_t.data());
    double* col = info->data + static_cast<size_t>(rows) * r;
    col[0] = it.accepted;
    col[1] = it.loglik;
    // Rows 2 and 6 change meaning with the sampler, while rows 8 and 9 exist only for nuts.
    col[2] = nuts ? it.nuts.depth : it.min_ess;
    col[3] = it.failures;
    col[4] = it.log_scale;
    col[5] = it.accepted_path;
    col[6] = nuts ? (it.nuts.divergent ? 1.0 : 0.0) : (st.filter_moves ? 1.0 : 0.0);
    col[7] = it.accepted_innovation;
    if (nuts) {
      col[8] = it.nuts.leapfrogs;
      col[9] = it.nuts.energy;
    }
    const bool warm = st.iteration <= s.burnin;
    // Every iteration is summed, including those that thinning drops.
    for (int32_t t = 0; t < T; ++t) ess_sum[t + (warm ? T : 0)] += ess_t[t];
    if (!warm && (st.iteration - s.burnin) % s.thin == 0) {
      draw_vector(data, st, w, draws->data + static_cast<size_t>(L) * j);
      if (keep_paths) std::memcpy(paths->data + path_len * j, st.path.data(), path_len * sizeof(double));
      ++j;
    }
  }

  // Packs the state in exactly the order the restore branch reads it. Counters and flags are
  // stored as doubles.
  resize(sp, state_out, {static_cast<int32_t>(state_len), 1});
  double* q = state_out->data;
  q[0] = static_cast<double>(st.iteration);
  q[1] = d;
  q[2] = nk;
  q[3] = T;
  q += 4;
  std::memcpy(q, st.phi.data(), d * sizeof(double));
  q += d;
  std::memcpy(q, st.G.data(), nk * sizeof(double));
  q += nk;
  std::memcpy(q, st.path.data(), path_len * sizeof(double));
  q += path_len;
  q[0] = st.log_scale;
  q[1] = static_cast<double>(st.window_start);
  q[2] = st.win_count;
  q[3] = st.log_scale_path;
  q[4] = st.win_accepted;
  q[5] = st.filter_moves ? 1.0 : 0.0;
  q[6] = st.log_scale_innovation;
  q += 7;
  std::memcpy(q, st.prop_chol.data(), static_cast<size_t>(d) * d * sizeof(double));
  q += static_cast<size_t>(d) * d;
  std::memcpy(q, st.win_mean.data(), d * sizeof(double));
  q += d;
  std::memcpy(q, st.win_m2.data(), static_cast<size_t>(d) * d * sizeof(double));
  q += static_cast<size_t>(d) * d;
  std::memcpy(q, ess_sum.data(), 2 * static_cast<size_t>(T) * sizeof(double));
  q += 2 * static_cast<size_t>(T);
  if (nuts) {
    const NutsState& ns = st.nuts;
    q[0] = static_cast<double>(ns.transitions);
    q[1] = ns.step_size;
    q[2] = ns.step_size_found ? 1.0 : 0.0;
    q[3] = ns.mu;
    q[4] = ns.s_bar;
    q[5] = ns.x_bar;
    q[6] = ns.counter;
    q[7] = ns.win_count;
    q += 8;
    std::memcpy(q, ns.inv_metric.data(), D * sizeof(double));
    std::memcpy(q + D, ns.win_mean.data(), D * sizeof(double));
    std::memcpy(q + 2 * D, ns.win_m2.data(), D * sizeof(double));
    q += 3 * D;
    if (s.joint_coefficients) {
      std::memcpy(q, st.frame.lbar.data(), n * sizeof(double));
      std::memcpy(q + n, st.frame.scale.data(), nk * sizeof(double));
      q += n + nk;
    }
    if (block > 0) {
      std::memcpy(q, ns.block_metric.data(), block * block * sizeof(double));
      std::memcpy(q + block * block, ns.block_m2.data(), block * block * sizeof(double));
    }
  }
  // These sums include the iterations of earlier calls, restored from the state, so the last
  // call's ess covers the whole chain.
  std::memcpy(ess->data, ess_sum.data(), 2 * static_cast<size_t>(T) * sizeof(double));

}

}  // namespace estimation
}  // namespace ariw
