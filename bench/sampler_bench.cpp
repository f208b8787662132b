// One particle Gibbs path update through the standalone services: order n,
// N particles, T times. n = 3, N = 100, T = 40 (the time per particle-step),
// N = 1000 and 10000 at T = 4 (the growth in N), n = 5, N = 500, T = 200,
// n = 10, N = 100, T = 40 and every order 2 to 12 at N = 250, T = 8,
// each with the minor page faults per call, with a diagonal A (as the
// estimator's calls have) and at two sizes with a full one; and the
// peak resident memory a call at n = 3, N = 1000, T = 500 adds, against
// 2*n^2*N*T doubles plus its outputs (every particle's state and precision,
// as the general path keeps them; the square path keeps the states only).
// Inputs are drawn once with a
// fixed seed; the reference path is fed back between iterations, as an MCMC
// loop does. Only the entry's own header is used, so that the same source
// also builds against an earlier tree (bench/run.sh).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include <sys/resource.h>

#include "runtime/emx_array.h"
#include "sampler/pgibbs.h"

namespace {

const emlrtStack kStack{nullptr, nullptr, nullptr};

void fill_eye(ariw::RealArray& a, int32_T n, double scale) {
  ariw::resize(&kStack, a.get(), {n, n});
  ariw::zero_fill(a.get());
  for (int32_T k = 0; k < n; ++k) a->data[k * (n + 1)] = scale;
}

// The inputs of one update, drawn with a fixed seed.
struct Inputs {
  ariw::RealArray p_sm0{&kStack, 3}, yt{&kStack, 2}, xt{&kStack, 2}, A{&kStack, 2}, C{&kStack, 2},
      mu{&kStack, 2}, PHI{&kStack, 2}, B{&kStack, 2}, V0inv{&kStack, 2}, c2r{&kStack, 3}, snr{&kStack, 3},
      uu{&kStack, 2}, uu0{&kStack, 2};
  double nu;
  Inputs(int32_T n, int32_T N, int32_T T, bool dense = false);
  ariw::SamplerInputs get() const { return {p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0}; }
};

Inputs::Inputs(int32_T n, int32_T N, int32_T T, bool dense) : nu(n + 8.0) {
  const int32_T m = n * (n - 1) / 2;
  const emlrtStack* sp = &kStack;

  using ariw::RealArray;
  std::mt19937_64 rng(20240611);
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform;
  ariw::resize(sp, p_sm0.get(), {n, n, T});
  ariw::zero_fill(p_sm0.get());
  for (int32_T t = 0; t < T; ++t)
    for (int32_T k = 0; k < n; ++k) p_sm0->data[k * (n + 1) + n * n * t] = 1.0;
  ariw::resize(sp, yt.get(), {T, n});
  for (int32_T k = 0; k < T * n; ++k) yt->data[k] = normal(rng);
  ariw::resize(sp, xt.get(), {T, 1});
  for (int32_T k = 0; k < T; ++k) xt->data[k] = 1.0;
  fill_eye(A, n, 0.5);
  if (dense)  // a full A: the transition scale takes the two general products
    for (int32_T j = 0; j < n; ++j)
      for (int32_T i = 0; i < n; ++i)
        if (i != j) A->data[i + n * j] = 0.05 / (1 + i + 2 * j);
  fill_eye(C, n, 0.75);
  fill_eye(B, n, 0.1);
  fill_eye(V0inv, n, nu - n - 1);
  ariw::resize(sp, mu.get(), {n, 1});
  ariw::zero_fill(mu.get());
  ariw::resize(sp, PHI.get(), {n, 1});
  ariw::zero_fill(PHI.get());
  ariw::resize(sp, c2r.get(), {n, N, T});
  for (int32_T s = 0; s < N * T; ++s)
    for (int32_T k = 0; k < n; ++k) {
      std::chi_squared_distribution<double> chi2(nu - k);
      c2r->data[k + n * s] = chi2(rng);
    }
  ariw::resize(sp, snr.get(), {m, N, T});
  for (int32_T k = 0; k < m * N * T; ++k) snr->data[k] = normal(rng);
  ariw::resize(sp, uu.get(), {N, T});
  for (int32_T k = 0; k < N * T; ++k) uu->data[k] = uniform(rng);
  ariw::resize(sp, uu0.get(), {T, 1});
  for (int32_T k = 0; k < T; ++k) uu0->data[k] = uniform(rng);
}

// Minor page faults of the process so far.
long minor_faults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void run_updates(benchmark::State& state, bool dense) {
  const int32_T n = static_cast<int32_T>(state.range(0)), N = static_cast<int32_T>(state.range(1)),
                T = static_cast<int32_T>(state.range(2));
  const emlrtStack* sp = &kStack;
  Inputs in(n, N, T, dense);
  ariw::RealArray p_sm(sp, 3), p_sminv(sp, 3), p_neff(sp, 1);
  const long faults = minor_faults();
  for (auto _ : state) {
    ariw::pgibbs_update(sp, in.get(), ariw::MuCheckOrder::AfterProduct, p_sm, p_sminv, p_neff);
    std::memcpy(in.p_sm0->data, p_sm->data, sizeof(double) * static_cast<size_t>(n * n * T));
    benchmark::DoNotOptimize(p_sm->data);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N * T);
  // Pages the calls touched afresh, per call (the working arrays that the
  // allocator handed back to the system and the next call faults in again).
  state.counters["faults"] =
      benchmark::Counter(static_cast<double>(minor_faults() - faults), benchmark::Counter::kAvgIterations);
}

// A diagonal A (as the estimator's calls have) and a full one.
void BM_pgibbs_update(benchmark::State& state) { run_updates(state, false); }
void BM_pgibbs_update_denseA(benchmark::State& state) { run_updates(state, true); }

// Resident memory in kB ("VmRSS" now, "VmHWM" the peak since the last reset).
long status_kb(const char* field) {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  const size_t len = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, len) == 0 && line[len] == ':') kb = std::atol(line + len + 1);
  std::fclose(f);
  return kb;
}

void reset_peak() {
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

void BM_pgibbs_memory(benchmark::State& state) {
  const int32_T n = 3, N = 1000, T = 500;
  const emlrtStack* sp = &kStack;
  Inputs in(n, N, T);
  double added_kb = 0;
  for (auto _ : state) {
    ariw::RealArray p_sm(sp, 3), p_sminv(sp, 3), p_neff(sp, 1);  // fresh outputs: counted
    reset_peak();
    const long before = status_kb("VmRSS");
    ariw::pgibbs_update(sp, in.get(), ariw::MuCheckOrder::AfterProduct, p_sm, p_sminv, p_neff);
    added_kb = std::max(added_kb, static_cast<double>(status_kb("VmHWM") - before));
    benchmark::DoNotOptimize(p_sm->data);
  }
  const double floor_kb = (2.0 * n * n * N * T + 2.0 * n * n * T + T) * 8 / 1024;
  state.counters["added_MB"] = added_kb / 1024;
  state.counters["floor_MB"] = floor_kb / 1024;
  state.counters["ratio"] = added_kb / floor_kb;
}

// The fastest of the repetitions besides their median: on a machine that
// other work shares, the minimum is the figure least disturbed by it.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(BM_pgibbs_update)
    ->ComputeStatistics("min", fastest)
    ->Args({3, 100, 40})
    ->Args({3, 1000, 4})
    ->Args({3, 10000, 4})
    ->Args({5, 500, 200})
    ->Args({10, 100, 40})
    ->Args({2, 250, 8})
    ->Args({3, 250, 8})
    ->Args({4, 250, 8})
    ->Args({5, 250, 8})
    ->Args({6, 250, 8})
    ->Args({7, 250, 8})
    ->Args({8, 250, 8})
    ->Args({9, 250, 8})
    ->Args({10, 250, 8})
    ->Args({11, 250, 8})
    ->Args({12, 250, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pgibbs_update_denseA)
    ->ComputeStatistics("min", fastest)
    ->Args({3, 100, 40})
    ->Args({12, 250, 8})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pgibbs_memory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
