// Throughput of the innovation generator through the standalone services:
// gen_Inuwishinv on T x S = 1000 x 80 = 80,000 slices of order 3 and
// 1000 x 10 slices of order 10; and 2^20 empty slices (n = 0), which must
// cost next to nothing. The inputs are drawn once with a fixed seed; the
// output array is reused, as an MCMC loop that keeps its buffers would.
// Only the entry's own header is used, so that the same source also builds
// against an earlier tree (bench/run.sh).
#include <benchmark/benchmark.h>

#include <random>

#include "generator/gen_Inuwishinv.h"

namespace {

const emlrtStack kStack{nullptr, nullptr, nullptr};

void BM_gen_Inuwishinv(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0)), T = 1000, S = static_cast<int32_T>(state.range(1)),
                m = n * (n - 1) / 2;
  const double nu = n + 5.0;
  const emlrtStack* sp = &kStack;
  ariw::RealArray c2r(sp, 3), snr(sp, 3), W(sp, 4);
  ariw::resize(sp, c2r.get(), {n, T, S});
  ariw::resize(sp, snr.get(), {m, T, S});

  // Bartlett degrees of freedom: row k of c2r is chi-square with nu - k + 1.
  std::mt19937_64 rng(20240611);
  std::normal_distribution<double> normal;
  for (int32_T s = 0; s < T * S; ++s) {
    for (int32_T k = 0; k < n; ++k) {
      std::chi_squared_distribution<double> chi2(nu - k);
      c2r->data[k + n * s] = chi2(rng);
    }
    for (int32_T k = 0; k < m; ++k) snr->data[k + m * s] = normal(rng);
  }

  for (auto _ : state) {
    gen_Inuwishinv(sp, c2r, snr, W);
    benchmark::DoNotOptimize(W->data);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * T * S);
}

void BM_gen_Inuwishinv_empty(benchmark::State& state) {
  const emlrtStack* sp = &kStack;
  ariw::RealArray c2r(sp, 3), snr(sp, 3), W(sp, 4);
  ariw::resize(sp, c2r.get(), {0, 1024, 1024});
  ariw::resize(sp, snr.get(), {0, 1024, 1024});
  for (auto _ : state) {
    gen_Inuwishinv(sp, c2r, snr, W);
    benchmark::DoNotOptimize(W->size);
  }
}

}  // namespace

BENCHMARK(BM_gen_Inuwishinv)->Args({3, 80})->Args({10, 10})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gen_Inuwishinv_empty)->Unit(benchmark::kMicrosecond);
