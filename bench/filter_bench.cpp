// The estimator's filter: time per particle-step of the observation-adapted
// filter (unconditional, as a pmmh proposal runs it) at n = 2 to 4, on
// simulated-looking data, with and without the B weight correction; and
// the path update of the Gibbs step (the conditional filter on a reference
// path, then the backward draw), also at N = 1000 and 10000 with T = 4 for
// its growth in N. Arguments: n, N, B != 0, T.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "estimation/filter.h"

using namespace ariw::estimation;

namespace {

void run(benchmark::State& state, bool conditional) {
  const int32_t n = static_cast<int32_t>(state.range(0)), N = static_cast<int32_t>(state.range(1));
  const bool with_b = state.range(2) != 0;
  const int32_t T = static_cast<int32_t>(state.range(3)), p = n, k = 1 + p + n;
  std::vector<double> y(T * n), x(T * p);
  for (int32_t t = 0; t < T; ++t)
    for (int32_t i = 0; i < n; ++i) {
      y[t + i * T] = std::sin(0.3 * t + i) * (1 + 0.5 * std::cos(0.05 * t));
      x[t + i * T] = t > 0 ? y[t - 1 + i * T] : 0.0;
    }
  Prior pr;
  pr.V0.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) pr.V0[i + i * n] = 3.0;
  pr.nu0 = n + 4;
  Params P;
  P.a.assign(n, 0.9);
  P.C.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) P.C[i + i * n] = 0.1;
  P.nu = n + 20;
  P.G.assign(n * k, 0.0);
  if (with_b)
    for (int32_t i = 0; i < n; ++i) P.G[n * (1 + p) + i + i * n] = 0.05;
  Data data{n, T, p, k, y.data(), x.data()};
  FilterWork w;
  filter_reserve(w, n, T, N);
  // The reference: a path of one unconditional run.
  std::vector<double> path(static_cast<size_t>(n) * n * T);
  RandomStream rs0 = random_stream(2, 1, 1, Purpose::filter);
  run_filter(data, P, pr, w, rs0, nullptr);
  lineage_draw(w, rs0, path.data());
  uint32_t it = 0;
  for (auto _ : state) {
    RandomStream rs = random_stream(1, 1, ++it, Purpose::filter);
    if (conditional) {
      benchmark::DoNotOptimize(run_filter(data, P, pr, w, rs, path.data()));
      benchmark::DoNotOptimize(backward_draw(P, w, rs, path.data()));
    } else {
      benchmark::DoNotOptimize(run_filter(data, P, pr, w, rs, nullptr));
    }
  }
  // particle-steps per second (its inverse is the time per particle-step)
  state.counters["particle_steps"] =
      benchmark::Counter(static_cast<double>(N) * T * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_filter(benchmark::State& state) { run(state, false); }
void BM_filter_conditional(benchmark::State& state) { run(state, true); }

// The fastest of the repetitions besides their median: on a machine that
// other work shares, the minimum is the figure least disturbed by it.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

}  // namespace

BENCHMARK(BM_filter_conditional)
    ->ComputeStatistics("min", fastest)
    ->Args({3, 100, 1, 200})
    ->Args({3, 1000, 1, 4})
    ->Args({3, 10000, 1, 4})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_filter)
    ->ComputeStatistics("min", fastest)
    ->Args({2, 100, 0, 200})
    ->Args({3, 100, 0, 200})
    ->Args({3, 100, 1, 200})
    ->Args({4, 100, 1, 200})
    ->Args({3, 1000, 1, 4})
    ->Args({3, 10000, 1, 4})
    ->Unit(benchmark::kMillisecond);
