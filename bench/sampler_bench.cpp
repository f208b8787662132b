// One particle Gibbs path update through the standalone services, at a
// realistic size: order n, N particles, T times (n = 3, N = 100, T = 200 by
// default). Inputs are drawn once with a fixed seed; the reference path is
// fed back between iterations, as an MCMC loop does.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "runtime/emx_array.h"
#include "sampler/pgibbs.h"

namespace {

const emlrtStack kStack{nullptr, nullptr, nullptr};

void fill_eye(ariw::RealArray& a, int32_T n, double scale) {
  ariw::resize(&kStack, a.get(), {n, n});
  ariw::zero_fill(a.get());
  for (int32_T k = 0; k < n; ++k) a->data[k * (n + 1)] = scale;
}

void BM_pgibbs_update(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0)), N = static_cast<int32_T>(state.range(1)),
                T = static_cast<int32_T>(state.range(2)), m = n * (n - 1) / 2;
  const double nu = n + 8.0;
  const emlrtStack* sp = &kStack;
  using ariw::RealArray;
  RealArray p_sm0(sp, 3), yt(sp, 2), xt(sp, 2), A(sp, 2), C(sp, 2), mu(sp, 2), PHI(sp, 2), B(sp, 2),
      V0inv(sp, 2), c2r(sp, 3), snr(sp, 3), uu(sp, 2), uu0(sp, 2), p_sm(sp, 3), p_sminv(sp, 3), p_neff(sp, 1);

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

  for (auto _ : state) {
    const ariw::SamplerInputs in{p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0};
    ariw::pgibbs_update(sp, in, ariw::MuCheckOrder::AfterProduct, p_sm, p_sminv, p_neff);
    std::memcpy(p_sm0->data, p_sm->data, sizeof(double) * static_cast<size_t>(n * n * T));
    benchmark::DoNotOptimize(p_sm->data);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * N * T);
}

BENCHMARK(BM_pgibbs_update)->Args({3, 100, 200})->Args({1, 100, 200})->Args({5, 50, 100})->Unit(benchmark::kMillisecond);

}  // namespace
