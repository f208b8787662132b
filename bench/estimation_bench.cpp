// The gradient-based sampler: the time of one log density and gradient of
// its position at the sizes of the benchmark data sets (n = 2, T = 150; the
// demo, n = 3, T = 201; daily returns, n = 4, T = 1900), and the same of the
// joint position [q; g] that also moves the coefficients; and the time per
// leapfrog step of a NUTS transition on the joint position with the
// diagonal metric and with a dense one on the parameters' block (what the
// block's products add to a gradient). The filter's benchmarks are in
// filter_bench.cpp.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "estimation/coefficient_gradient.h"
#include "estimation/coordinates.h"
#include "estimation/model.h"
#include "estimation/nuts.h"
#include "estimation/position.h"
#include "estimation/random_stream.h"

using namespace ariw::estimation;

namespace {

// The benchmark's point: smooth data with their first lag as regressors,
// (a, C, nu) = (0.9, 0.1 I, n + 20), B = 0.05 I, the rest of q and G
// deterministic, the prior of G vague.
struct Point {
  int32_t n, T, p, k;
  std::vector<double> y, x, G, q;
  Prior prior;
  Data data() const { return Data{n, T, p, k, y.data(), x.data()}; }
};

Point make_point(int32_t n, int32_t T) {
  Point c;
  c.n = n;
  c.T = T;
  c.p = n;
  c.k = 1 + c.p + n;
  const int32_t p = c.p, nk = n * c.k;
  c.y.resize(T * n);
  c.x.resize(T * p);
  for (int32_t t = 0; t < T; ++t)
    for (int32_t i = 0; i < n; ++i) {
      c.y[t + i * T] = std::sin(0.3 * t + i) * (1 + 0.5 * std::cos(0.05 * t));
      c.x[t + i * T] = t > 0 ? c.y[t - 1 + i * T] : 0.0;
    }
  Prior& pr = c.prior;
  pr.A_beta[0] = pr.A_beta[1] = 1;
  pr.C_dof = n + 2;
  pr.C_mean.assign(n * n, 0.0);
  pr.V0.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) pr.C_mean[i + i * n] = 0.1, pr.V0[i + i * n] = 3.0;
  pr.nu_gamma[0] = 2;
  pr.nu_gamma[1] = 20;
  pr.nu0 = n + 4;
  pr.coef_mean.assign(nk, 0.0);
  pr.coef_sd.assign(nk, 10.0);
  Params P;
  P.a.assign(n, 0.9);
  P.C.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) P.C[i + i * n] = 0.1;
  P.nu = n + 20;
  std::vector<double> work(8 * n * n + 64);
  c.G.assign(nk, 0.0);
  for (int32_t i = 0; i < n; ++i) c.G[n * (1 + p) + i + i * n] = 0.05;
  c.q.resize(position_size(n, T));
  coordinates_from_params(P, n, c.q.data(), work.data());
  for (size_t i = coordinate_count(n); i < c.q.size(); ++i) c.q[i] = std::sin(1.7 * i);
  return c;
}

void BM_position_gradient(benchmark::State& state) {
  const Point c = make_point(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  const Data data = c.data();
  std::vector<double> grad(c.q.size()), work;
  if (!std::isfinite(position_log_density(data, c.prior, c.G.data(), c.q.data(), grad.data(), work)))
    state.SkipWithError("the benchmark's position is outside the support");
  for (auto _ : state)
    benchmark::DoNotOptimize(position_log_density(data, c.prior, c.G.data(), c.q.data(), grad.data(), work));
}

// The joint position [q; g] at the same point, the frame from S0 = 0.2 I.
std::vector<double> joint_point(const Point& c, const Data& data, CoefficientFrame& frame) {
  const int32_t n = c.n, k = c.k;
  std::vector<double> S0(n * n, 0.0), xj = c.q;
  for (int32_t i = 0; i < n; ++i) S0[i + i * n] = 0.2;
  coefficient_frame(data, c.prior, S0.data(), frame);
  xj.resize(c.q.size() + static_cast<size_t>(n) * k);
  position_from_coefficients(frame, n, k, c.G.data(), xj.data() + c.q.size());
  return xj;
}

void BM_joint_gradient(benchmark::State& state) {
  const Point c = make_point(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  const Data data = c.data();
  CoefficientFrame frame;
  const std::vector<double> xj = joint_point(c, data, frame);
  std::vector<double> grad(xj.size());
  JointWork w;
  joint_reserve(w, data);
  if (!std::isfinite(joint_log_density(data, c.prior, frame, xj.data(), grad.data(), w)))
    state.SkipWithError("the benchmark's position is outside the support");
  for (auto _ : state) benchmark::DoNotOptimize(joint_log_density(data, c.prior, frame, xj.data(), grad.data(), w));
}

// One transition per iteration from the same point (unit metric, step
// size 0.01, at most 2^5 steps, no adaptation); range(2) = 1 puts phi and
// g in a dense block, as the sampler's 'metric', 'dense' does.
void BM_nuts_leapfrog(benchmark::State& state) {
  const Point c = make_point(static_cast<int32_t>(state.range(0)), static_cast<int32_t>(state.range(1)));
  const int32_t n = c.n;
  const Data data = c.data();
  CoefficientFrame frame;
  const std::vector<double> x0 = joint_point(c, data, frame);
  const int64_t Dq = static_cast<int64_t>(c.q.size()), D = static_cast<int64_t>(x0.size());
  JointWork jw;
  joint_reserve(jw, data);
  JointTarget ctx{&data, &c.prior, &frame, &jw};
  std::vector<int64_t> block;
  if (state.range(2)) {
    for (int64_t i = 0; i < coordinate_count(n); ++i) block.push_back(i);
    for (int64_t i = Dq; i < D; ++i) block.push_back(i);
  }
  NutsSettings s;
  s.max_depth = 5;
  s.block = block.data();
  s.block_size = static_cast<int64_t>(block.size());
  NutsState st;
  nuts_start(st, D, s.block_size);
  st.step_size = 0.01;
  st.step_size_found = true;
  st.transitions = 1;
  NutsWork w;
  nuts_reserve(w, D, s.max_depth, s.block_size);
  std::vector<double> x(D);
  int64_t leapfrogs = 0;
  uint32_t it = 0;
  for (auto _ : state) {
    x = x0;
    RandomStream rs = random_stream(7, 1, ++it, Purpose::nuts);
    leapfrogs += nuts_transition(s, st, w, joint_target, &ctx, x.data(), rs).leapfrogs;
  }
  state.counters["leapfrogs"] = benchmark::Counter(static_cast<double>(leapfrogs), benchmark::Counter::kIsRate |
                                                                                     benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_position_gradient)->Args({2, 150})->Args({3, 201})->Args({4, 1900})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_joint_gradient)->Args({2, 150})->Args({3, 201})->Args({4, 1900})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_nuts_leapfrog)
    ->Args({2, 150, 0})
    ->Args({2, 150, 1})
    ->Args({3, 201, 0})
    ->Args({3, 201, 1})
    ->Unit(benchmark::kMicrosecond);
