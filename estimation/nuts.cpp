#include "estimation/nuts.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "estimation/dense.h"
#include "estimation/scalar_math.h"

namespace ariw {
namespace estimation {

namespace {

const double kInf = std::numeric_limits<double>::infinity();

double log_sum_exp(double a, double b) {
  if (a == -kInf) return b;
  if (b == -kInf) return a;
  return a > b ? a + xlog1p(xexp(b - a)) : b + xlog1p(xexp(a - b));
}

double dot(const double* a, const double* b, int64_t D) {
  double s = 0.0;
  for (int64_t i = 0; i < D; ++i) s += a[i] * b[i];
  return s;
}

// The metric of one transition: the diagonal part im (inv_metric, or with
// a dense block inv_metric set to 0 on the block) and the block's matrices,
// with scratch for its products.
struct Metric {
  const double* im;
  const int64_t* idx;  // the block's coordinates
  int64_t B;
  const double* M;  // B-by-B inverse metric of the block
  const double* L;  // its lower Cholesky factor
  double *u, *v, *vel;  // B, B and D of scratch
};

Metric metric_of(const NutsSettings& s, const NutsState& st, NutsWork& w) {
  const int64_t B = s.block_size;
  if (B == 0) return Metric{st.inv_metric.data(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
  std::memcpy(w.diag.data(), st.inv_metric.data(), w.D * sizeof(double));
  for (int64_t r = 0; r < B; ++r) w.diag[s.block[r]] = 0.0;
  return Metric{w.diag.data(), s.block, B, st.block_metric.data(), st.block_chol.data(),
                w.block_u.data(), w.block_v.data(), w.velocity.data()};
}

// M^-1 p into out.
void sharp(const double* p, const Metric& m, double* out, int64_t D) {
  for (int64_t i = 0; i < D; ++i) out[i] = m.im[i] * p[i];
  if (m.B == 0) return;
  const int64_t B = m.B;
  for (int64_t c = 0; c < B; ++c) m.u[c] = p[m.idx[c]];
  for (int64_t r = 0; r < B; ++r) {
    double v = 0.0;
    for (int64_t c = 0; c < B; ++c) v += m.M[r + c * B] * m.u[c];
    out[m.idx[r]] = v;
  }
}

struct Tree {
  const Metric& m;
  NutsWork& w;
  LogDensityFn f;
  void* ctx;
  RandomStream& rs;
  double eps, H0, max_dH;
  int32_t leapfrogs = 0;
  bool divergent = false;
  double sum_metro = 0.0;
};

void copy_point(PhasePoint& to, const PhasePoint& from, int64_t D) {
  std::memcpy(to.q, from.q, D * sizeof(double));
  std::memcpy(to.p, from.p, D * sizeof(double));
  std::memcpy(to.g, from.g, D * sizeof(double));
  to.logp = from.logp;
}

// The density and gradient at z.q; a value that is not finite is -Inf
// (its gradient zero, so that no NaN spreads through the momentum).
void evaluate(PhasePoint& z, LogDensityFn f, void* ctx, int64_t D) {
  double lp = f(z.q, z.g, ctx);
  if (!(lp > -kInf && lp < kInf)) {
    lp = -kInf;
    for (int64_t i = 0; i < D; ++i) z.g[i] = 0.0;
  }
  z.logp = lp;
}

double hamiltonian(const PhasePoint& z, const Metric& m, int64_t D) {
  double k = 0.0;
  if (m.B == 0) {
    for (int64_t i = 0; i < D; ++i) k += z.p[i] * z.p[i] * m.im[i];
  } else {
    sharp(z.p, m, m.vel, D);
    k = dot(z.p, m.vel, D);
  }
  double h = 0.5 * k - z.logp;
  return std::isnan(h) ? kInf : h;
}

void leapfrog(PhasePoint& z, double eps, const Metric& m, LogDensityFn f, void* ctx, int64_t D) {
  const double half = 0.5 * eps;
  for (int64_t i = 0; i < D; ++i) z.p[i] += half * z.g[i];
  if (m.B == 0) {
    for (int64_t i = 0; i < D; ++i) z.q[i] += eps * m.im[i] * z.p[i];
  } else {
    sharp(z.p, m, m.vel, D);
    for (int64_t i = 0; i < D; ++i) z.q[i] += eps * m.vel[i];
  }
  evaluate(z, f, ctx, D);
  for (int64_t i = 0; i < D; ++i) z.p[i] += half * z.g[i];
}

// p ~ N(0, M): one standard normal per coordinate in order, divided by the
// root of the diagonal metric, and on the block L^-T u (L' v = u solved
// backwards), whose covariance is (L L')^-1.
void sample_momentum(PhasePoint& z, const Metric& m, RandomStream& rs, int64_t D) {
  if (m.B == 0) {
    for (int64_t i = 0; i < D; ++i) z.p[i] = normal(rs) / std::sqrt(m.im[i]);
    return;
  }
  const int64_t B = m.B;
  for (int64_t i = 0; i < D; ++i) z.p[i] = normal(rs);
  for (int64_t c = 0; c < B; ++c) m.u[c] = z.p[m.idx[c]];
  for (int64_t i = 0; i < D; ++i)
    if (m.im[i] > 0) z.p[i] /= std::sqrt(m.im[i]);
  for (int64_t r = B - 1; r >= 0; --r) {
    double v = m.u[r];
    for (int64_t c = r + 1; c < B; ++c) v -= m.L[c + r * B] * m.v[c];
    m.v[r] = v / m.L[r + r * B];
  }
  for (int64_t r = 0; r < B; ++r) z.p[m.idx[r]] = m.v[r];
}

bool criterion(const double* ps_minus, const double* ps_plus, const double* rho, int64_t D) {
  return dot(ps_plus, rho, D) > 0 && dot(ps_minus, rho, D) > 0;
}

void add_into(double* to, const double* a, const double* b, int64_t D) {
  for (int64_t i = 0; i < D; ++i) to[i] = a[i] + b[i];
}

// A subtree of 2^depth leapfrog steps from w.z in direction sign: its
// proposal into z_propose, its summed momenta added to rho, its log sum of
// weights into log_sum_weight, momenta and sharp momenta at its two ends;
// false when it diverged or the criterion failed inside it.
bool build_tree(Tree& t, int32_t depth, PhasePoint& z_propose, double* ps_beg, double* ps_end, double* rho,
                double* p_beg, double* p_end, double sign, double& log_sum_weight) {
  const int64_t D = t.w.D;
  const Metric& im = t.m;
  PhasePoint& z = t.w.z;
  if (depth == 0) {
    leapfrog(z, sign * t.eps, im, t.f, t.ctx, D);
    ++t.leapfrogs;
    double h = hamiltonian(z, im, D);
    if (h - t.H0 > t.max_dH || z.logp == -kInf) t.divergent = true;
    log_sum_weight = log_sum_exp(log_sum_weight, t.H0 - h);
    t.sum_metro += t.H0 - h > 0 ? 1.0 : xexp(t.H0 - h);
    copy_point(z_propose, z, D);
    sharp(z.p, im, ps_beg, D);
    std::memcpy(ps_end, ps_beg, D * sizeof(double));
    for (int64_t i = 0; i < D; ++i) rho[i] += z.p[i];
    std::memcpy(p_beg, z.p, D * sizeof(double));
    std::memcpy(p_end, z.p, D * sizeof(double));
    return !t.divergent;
  }
  NutsWork::Level& L = t.w.levels[depth];
  double lsw_init = -kInf;
  std::memset(L.rho_init, 0, D * sizeof(double));
  if (!build_tree(t, depth - 1, z_propose, ps_beg, L.ps_init_end, L.rho_init, p_beg, L.p_init_end, sign, lsw_init))
    return false;
  double lsw_final = -kInf;
  std::memset(L.rho_final, 0, D * sizeof(double));
  if (!build_tree(t, depth - 1, L.z_final, L.ps_final_beg, ps_end, L.rho_final, L.p_final_beg, p_end, sign,
                  lsw_final))
    return false;
  double lsw_subtree = log_sum_exp(lsw_init, lsw_final);
  log_sum_weight = log_sum_exp(log_sum_weight, lsw_subtree);
  if (lsw_final > lsw_subtree) {
    copy_point(z_propose, L.z_final, D);
  } else if (uniform(t.rs) < xexp(lsw_final - lsw_subtree)) {
    copy_point(z_propose, L.z_final, D);
  }
  // L.rho_ext as the subtree's summed momenta, then the extended sums.
  add_into(L.rho_ext, L.rho_init, L.rho_final, D);
  for (int64_t i = 0; i < D; ++i) rho[i] += L.rho_ext[i];
  bool persist = criterion(ps_beg, ps_end, L.rho_ext, D);
  add_into(L.rho_ext, L.rho_init, L.p_final_beg, D);
  persist = persist && criterion(ps_beg, L.ps_final_beg, L.rho_ext, D);
  add_into(L.rho_ext, L.rho_final, L.p_init_end, D);
  persist = persist && criterion(L.ps_init_end, ps_end, L.rho_ext, D);
  return persist;
}

// H0 - H after one leapfrog step of size eps from w.z_init with a fresh
// momentum.
double trial_step(const Metric& im, NutsWork& w, double eps, LogDensityFn f, void* ctx, RandomStream& rs) {
  const int64_t D = w.D;
  copy_point(w.z, w.z_init, D);
  sample_momentum(w.z, im, rs, D);
  double H0 = hamiltonian(w.z, im, D);
  leapfrog(w.z, eps, im, f, ctx, D);
  return H0 - hamiltonian(w.z, im, D);
}

// Stan's heuristic for a first step size: the first trial step from q
// (w.z_init: position, density, gradient) sets the direction; then, each
// with a fresh momentum, double (or halve) the step size while a step keeps
// (or misses) an acceptance probability of 0.8.
void find_step_size(NutsState& st, const Metric& m, NutsWork& w, LogDensityFn f, void* ctx, RandomStream& rs) {
  const double log08 = xlog(0.8);
  if (!(st.step_size > 0 && st.step_size <= 1e7)) return;
  const int direction = trial_step(m, w, st.step_size, f, ctx, rs) > log08 ? 1 : -1;
  // Bounded: a step size outside (1e-300, 1e7) would mean a broken target.
  for (int it = 0; it < 1100; ++it) {
    double dH = trial_step(m, w, st.step_size, f, ctx, rs);
    if ((direction == 1 && !(dH > log08)) || (direction == -1 && !(dH < log08))) break;
    double next = direction == 1 ? 2.0 * st.step_size : 0.5 * st.step_size;
    if (!(next > 1e-300 && next < 1e7)) break;
    st.step_size = next;
  }
}

// The warm-up's windows of metric adaptation (Stan's windowed adaptation).
struct Windows {
  int64_t init, term, base;
  bool on;
};

Windows windows(int64_t warmup) {
  Windows v{75, 50, 25, warmup >= 20};
  if (v.on && v.init + v.term + v.base > warmup) {
    v.init = static_cast<int64_t>(0.15 * static_cast<double>(warmup));
    v.term = static_cast<int64_t>(0.1 * static_cast<double>(warmup));
    v.base = warmup - (v.init + v.term);
  }
  return v;
}

// Whether warm-up transition c (0-based) ends a slow window: the first ends
// at init + base - 1, each next one is twice as long, and one that would
// leave less than twice its own length before the terminal buffer is
// stretched to reach it.
bool window_ends_at(const Windows& v, int64_t warmup, int64_t c) {
  const int64_t last = warmup - v.term - 1;
  int64_t next = v.init + v.base - 1, size = v.base;
  while (next < c) {
    if (next == last) return false;
    size *= 2;
    next += size;
    if (next != last && next + 2 * size >= warmup - v.term) next = last;
  }
  return next == c && c != warmup;
}

void learn(const NutsSettings& s, NutsState& st, NutsWork& w, double accept, const double* q, LogDensityFn f,
           void* ctx, RandomStream& rs) {
  const int64_t D = w.D;
  const int64_t c = st.transitions;  // this transition, 0-based
  // Dual averaging of log step size.
  st.counter += 1;
  double a = accept > 1 ? 1 : accept;
  double eta = 1.0 / (st.counter + 10.0);
  st.s_bar = (1.0 - eta) * st.s_bar + eta * (s.delta - a);
  double x = st.mu - st.s_bar * std::sqrt(st.counter) / 0.05;
  double x_eta = xexp(-0.75 * xlog(st.counter));
  st.x_bar = (1.0 - x_eta) * st.x_bar + x_eta * x;
  st.step_size = xexp(x);
  // Metric windows.
  Windows v = windows(s.warmup);
  if (!v.on) return;
  const int64_t B = s.block_size;
  const int64_t* idx = s.block;
  if (c >= v.init && c < s.warmup - v.term && c != s.warmup) {
    st.win_count += 1;
    // The block's Welford step of cross products: (q - new mean)(q - old mean)'.
    for (int64_t r = 0; r < B; ++r) w.block_u[r] = q[idx[r]] - st.win_mean[idx[r]];
    for (int64_t i = 0; i < D; ++i) {
      double delta = q[i] - st.win_mean[i];
      st.win_mean[i] += delta / st.win_count;
      st.win_m2[i] += (q[i] - st.win_mean[i]) * delta;
    }
    for (int64_t r = 0; r < B; ++r) w.block_v[r] = q[idx[r]] - st.win_mean[idx[r]];
    for (int64_t c2 = 0; c2 < B; ++c2)
      for (int64_t r = c2; r < B; ++r) st.block_m2[r + c2 * B] += w.block_v[r] * w.block_u[c2];
  }
  if (window_ends_at(v, s.warmup, c)) {
    double n = st.win_count;
    for (int64_t i = 0; i < D; ++i) {
      double var = n > 1 ? st.win_m2[i] / (n - 1.0) : st.inv_metric[i];
      st.inv_metric[i] = (n / (n + 5.0)) * var + 1e-3 * (5.0 / (n + 5.0));
    }
    if (B > 0 && n > 1) {
      // The same regularisation towards 1e-3 I; a factor that fails (a
      // window without spread in some direction) keeps the last metric.
      double* a = w.block_a.data();
      for (int64_t c2 = 0; c2 < B; ++c2)
        for (int64_t r = c2; r < B; ++r) {
          double e = (n / (n + 5.0)) * (st.block_m2[r + c2 * B] / (n - 1.0));
          if (r == c2) e += 1e-3 * (5.0 / (n + 5.0));
          a[r + c2 * B] = e;
          a[c2 + r * B] = e;
        }
      if (chol_lower(a, w.block_l.data(), static_cast<int32_t>(B))) {
        std::memcpy(st.block_metric.data(), a, B * B * sizeof(double));
        std::memcpy(st.block_chol.data(), w.block_l.data(), B * B * sizeof(double));
      }
    }
    std::fill(st.block_m2.begin(), st.block_m2.end(), 0.0);
    st.win_count = 0;
    std::memset(st.win_mean.data(), 0, D * sizeof(double));
    std::memset(st.win_m2.data(), 0, D * sizeof(double));
    // A new step size for the new metric, from the current point.
    std::memcpy(w.z_init.q, q, D * sizeof(double));
    evaluate(w.z_init, f, ctx, D);
    if (w.z_init.logp > -kInf) find_step_size(st, metric_of(s, st, w), w, f, ctx, rs);
    st.mu = xlog(10.0 * st.step_size);
    st.counter = st.s_bar = st.x_bar = 0;
  }
}

}  // namespace

void nuts_reserve(NutsWork& w, int64_t D, int32_t max_depth, int64_t block_size) {
  if (w.D == D && w.max_depth >= max_depth && w.B == block_size) return;
  w.B = block_size;
  const size_t B = static_cast<size_t>(block_size);
  w.diag.assign(B > 0 ? D : 0, 0.0);
  w.velocity.assign(B > 0 ? D : 0, 0.0);
  w.block_u.assign(B, 0.0);
  w.block_v.assign(B, 0.0);
  w.block_a.assign(B * B, 0.0);
  w.block_l.assign(B * B, 0.0);
  w.D = D;
  w.max_depth = max_depth;
  const int64_t levels = max_depth + 1;
  // Six points of three vectors, twelve vectors at the top, per level a
  // point and seven vectors.
  w.buffer.assign(static_cast<size_t>(D) * (6 * 3 + 12 + levels * 10), 0.0);
  double* b = w.buffer.data();
  auto take = [&]() {
    double* r = b;
    b += D;
    return r;
  };
  auto point = [&](PhasePoint& z) {
    z.q = take();
    z.p = take();
    z.g = take();
    z.logp = -kInf;
  };
  point(w.z);
  point(w.z_fwd);
  point(w.z_bck);
  point(w.z_sample);
  point(w.z_propose);
  point(w.z_init);
  w.p_fwd_fwd = take();
  w.ps_fwd_fwd = take();
  w.p_fwd_bck = take();
  w.ps_fwd_bck = take();
  w.p_bck_fwd = take();
  w.ps_bck_fwd = take();
  w.p_bck_bck = take();
  w.ps_bck_bck = take();
  w.rho = take();
  w.rho_fwd = take();
  w.rho_bck = take();
  w.rho_ext = take();
  w.levels.resize(levels);
  for (auto& L : w.levels) {
    point(L.z_final);
    L.p_init_end = take();
    L.ps_init_end = take();
    L.rho_init = take();
    L.p_final_beg = take();
    L.ps_final_beg = take();
    L.rho_final = take();
    L.rho_ext = take();
  }
}

void nuts_start(NutsState& st, int64_t D, int64_t block_size) {
  st = NutsState();
  st.inv_metric.assign(D, 1.0);
  st.win_mean.assign(D, 0.0);
  st.win_m2.assign(D, 0.0);
  const size_t B = static_cast<size_t>(block_size);
  st.block_metric.assign(B * B, 0.0);
  for (size_t i = 0; i < B; ++i) st.block_metric[i + i * B] = 1.0;
  st.block_chol = st.block_metric;
  st.block_m2.assign(B * B, 0.0);
}

bool nuts_factor_block(NutsState& st) {
  const size_t BB = st.block_metric.size();
  const int64_t B = static_cast<int64_t>(std::llround(std::sqrt(static_cast<double>(BB))));
  if (static_cast<size_t>(B * B) != BB) return false;
  for (int64_t c = 0; c < B; ++c)
    for (int64_t r = c + 1; r < B; ++r)
      if (st.block_metric[r + c * B] != st.block_metric[c + r * B]) return false;
  st.block_chol.assign(BB, 0.0);
  return chol_lower(st.block_metric.data(), st.block_chol.data(), static_cast<int32_t>(B));
}

NutsInfo nuts_transition(const NutsSettings& s, NutsState& st, NutsWork& w, LogDensityFn f, void* ctx, double* q,
                         RandomStream& rs) {
  const int64_t D = w.D;
  NutsInfo info{0, 0, false, 0.0, kInf, st.step_size, -kInf};
  const int64_t B = s.block_size;
  if (w.B != B || st.block_metric.size() != static_cast<size_t>(B * B) ||
      st.inv_metric.size() != static_cast<size_t>(D)) {
    // Settings, state and work space of different shapes: no move.
    info.divergent = true;
    return info;
  }
  const Metric im = metric_of(s, st, w);
  std::memcpy(w.z_init.q, q, D * sizeof(double));
  evaluate(w.z_init, f, ctx, D);
  if (w.z_init.logp == -kInf) {
    // Nowhere to start from: no move, reported as a divergence.
    info.divergent = true;
    if (st.transitions < s.warmup) learn(s, st, w, 0.0, q, f, ctx, rs);
    st.transitions += 1;
    return info;
  }
  if (!st.step_size_found) {
    find_step_size(st, im, w, f, ctx, rs);
    st.mu = xlog(10.0 * st.step_size);
    st.step_size_found = true;
  }
  info.step_size = st.step_size;

  copy_point(w.z, w.z_init, D);
  sample_momentum(w.z, im, rs, D);
  copy_point(w.z_fwd, w.z, D);
  copy_point(w.z_bck, w.z, D);
  copy_point(w.z_sample, w.z, D);
  std::memcpy(w.p_fwd_fwd, w.z.p, D * sizeof(double));
  sharp(w.z.p, im, w.ps_fwd_fwd, D);
  std::memcpy(w.p_fwd_bck, w.z.p, D * sizeof(double));
  std::memcpy(w.ps_fwd_bck, w.ps_fwd_fwd, D * sizeof(double));
  std::memcpy(w.p_bck_fwd, w.z.p, D * sizeof(double));
  std::memcpy(w.ps_bck_fwd, w.ps_fwd_fwd, D * sizeof(double));
  std::memcpy(w.p_bck_bck, w.z.p, D * sizeof(double));
  std::memcpy(w.ps_bck_bck, w.ps_fwd_fwd, D * sizeof(double));
  std::memcpy(w.rho, w.z.p, D * sizeof(double));

  Tree t{im, w, f, ctx, rs, st.step_size, hamiltonian(w.z, im, D), s.max_energy_error};
  double log_sum_weight = 0.0;  // the initial point, weight exp(H0 - H0)
  int32_t depth = 0;
  while (depth < s.max_depth) {
    std::memset(w.rho_fwd, 0, D * sizeof(double));
    std::memset(w.rho_bck, 0, D * sizeof(double));
    double lsw_subtree = -kInf;
    bool valid;
    if (uniform(rs) > 0.5) {
      copy_point(w.z, w.z_fwd, D);
      std::memcpy(w.rho_bck, w.rho, D * sizeof(double));
      std::memcpy(w.p_bck_fwd, w.p_fwd_bck, D * sizeof(double));
      std::memcpy(w.ps_bck_fwd, w.ps_fwd_bck, D * sizeof(double));
      valid = build_tree(t, depth, w.z_propose, w.ps_fwd_bck, w.ps_fwd_fwd, w.rho_fwd, w.p_fwd_bck, w.p_fwd_fwd, 1.0,
                         lsw_subtree);
      copy_point(w.z_fwd, w.z, D);
    } else {
      copy_point(w.z, w.z_bck, D);
      std::memcpy(w.rho_fwd, w.rho, D * sizeof(double));
      std::memcpy(w.p_fwd_bck, w.p_bck_fwd, D * sizeof(double));
      std::memcpy(w.ps_fwd_bck, w.ps_bck_fwd, D * sizeof(double));
      valid = build_tree(t, depth, w.z_propose, w.ps_bck_fwd, w.ps_bck_bck, w.rho_bck, w.p_bck_fwd, w.p_bck_bck, -1.0,
                         lsw_subtree);
      copy_point(w.z_bck, w.z, D);
    }
    if (!valid) break;
    ++depth;
    // Biased progressive sampling: the new subtree wins at least as often
    // as its share of the weight.
    if (lsw_subtree > log_sum_weight) {
      copy_point(w.z_sample, w.z_propose, D);
    } else if (uniform(rs) < xexp(lsw_subtree - log_sum_weight)) {
      copy_point(w.z_sample, w.z_propose, D);
    }
    log_sum_weight = log_sum_exp(log_sum_weight, lsw_subtree);
    add_into(w.rho, w.rho_bck, w.rho_fwd, D);
    bool persist = criterion(w.ps_bck_bck, w.ps_fwd_fwd, w.rho, D);
    add_into(w.rho_ext, w.rho_bck, w.p_fwd_bck, D);
    persist = persist && criterion(w.ps_bck_bck, w.ps_fwd_bck, w.rho_ext, D);
    add_into(w.rho_ext, w.rho_fwd, w.p_bck_fwd, D);
    persist = persist && criterion(w.ps_bck_fwd, w.ps_fwd_fwd, w.rho_ext, D);
    if (!persist) break;
  }
  info.depth = depth;
  info.leapfrogs = t.leapfrogs;
  info.divergent = t.divergent;
  info.accept_stat = t.leapfrogs > 0 ? t.sum_metro / t.leapfrogs : 0.0;
  std::memcpy(q, w.z_sample.q, D * sizeof(double));
  info.energy = hamiltonian(w.z_sample, im, D);
  info.log_density = w.z_sample.logp;
  if (st.transitions < s.warmup) {
    learn(s, st, w, info.accept_stat, q, f, ctx, rs);
    if (st.transitions + 1 == s.warmup) st.step_size = xexp(st.x_bar);
  }
  st.transitions += 1;
  return info;
}

}  // namespace estimation
}  // namespace ariw
