// The gradient-based sampler: the time of one log density and gradient of
// its position at the sizes of the benchmark data sets (n = 2, T = 150; the
// demo, n = 3, T = 201; daily returns, n = 4, T = 1900), and the same of the
// joint position [q; g] that also moves the coefficients. The filter's
// benchmarks are in filter_bench.cpp.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "estimation/coefficient_gradient.h"
#include "estimation/coordinates.h"
#include "estimation/model.h"
#include "estimation/position.h"

using namespace ariw::estimation;

namespace {

void BM_position_gradient(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), T = static_cast<int32_t>(state.range(1));
  const int32_t p = n, k = 1 + p + n;
  std::vector<double> y(T * n), x(T * p);
  for (int32_t t = 0; t < T; ++t)
    for (int32_t i = 0; i < n; ++i) {
      y[t + i * T] = std::sin(0.3 * t + i) * (1 + 0.5 * std::cos(0.05 * t));
      x[t + i * T] = t > 0 ? y[t - 1 + i * T] : 0.0;
    }
  Prior pr;
  pr.A_beta[0] = pr.A_beta[1] = 1;
  pr.C_dof = n + 2;
  pr.C_mean.assign(n * n, 0.0);
  pr.V0.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) pr.C_mean[i + i * n] = 0.1, pr.V0[i + i * n] = 3.0;
  pr.nu_gamma[0] = 2;
  pr.nu_gamma[1] = 20;
  pr.nu0 = n + 4;
  Params P;
  P.a.assign(n, 0.9);
  P.C.assign(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) P.C[i + i * n] = 0.1;
  P.nu = n + 20;
  std::vector<double> G(n * k, 0.0), q(position_size(n, T)), grad(q.size()), work(8 * n * n + 64);
  for (int32_t i = 0; i < n; ++i) G[n * (1 + p) + i + i * n] = 0.05;
  coordinates_from_params(P, n, q.data(), work.data());
  for (size_t i = coordinate_count(n); i < q.size(); ++i) q[i] = std::sin(1.7 * i);
  Data data{n, T, p, k, y.data(), x.data()};
  if (!std::isfinite(position_log_density(data, pr, G.data(), q.data(), grad.data(), work)))
    state.SkipWithError("the benchmark's position is outside the support");
  for (auto _ : state) benchmark::DoNotOptimize(position_log_density(data, pr, G.data(), q.data(), grad.data(), work));
}

// The joint position at the same point, the prior of G vague and the frame
// from S0 = 0.2 I.
void BM_joint_gradient(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0)), T = static_cast<int32_t>(state.range(1));
  const int32_t p = n, k = 1 + p + n, nk = n * k;
  std::vector<double> y(T * n), x(T * p);
  for (int32_t t = 0; t < T; ++t)
    for (int32_t i = 0; i < n; ++i) {
      y[t + i * T] = std::sin(0.3 * t + i) * (1 + 0.5 * std::cos(0.05 * t));
      x[t + i * T] = t > 0 ? y[t - 1 + i * T] : 0.0;
    }
  Prior pr;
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
  const int64_t Dq = position_size(n, T);
  std::vector<double> G(nk, 0.0), xj(Dq + nk), grad(xj.size()), work(8 * n * n + 64), S0(n * n, 0.0);
  for (int32_t i = 0; i < n; ++i) G[n * (1 + p) + i + i * n] = 0.05, S0[i + i * n] = 0.2;
  coordinates_from_params(P, n, xj.data(), work.data());
  for (int64_t i = coordinate_count(n); i < Dq; ++i) xj[i] = std::sin(1.7 * i);
  Data data{n, T, p, k, y.data(), x.data()};
  CoefficientFrame frame;
  coefficient_frame(data, pr, S0.data(), frame);
  position_from_coefficients(frame, n, k, G.data(), xj.data() + Dq);
  JointWork w;
  joint_reserve(w, data);
  if (!std::isfinite(joint_log_density(data, pr, frame, xj.data(), grad.data(), w)))
    state.SkipWithError("the benchmark's position is outside the support");
  for (auto _ : state) benchmark::DoNotOptimize(joint_log_density(data, pr, frame, xj.data(), grad.data(), w));
}

}  // namespace

BENCHMARK(BM_position_gradient)->Args({2, 150})->Args({3, 201})->Args({4, 1900})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_joint_gradient)->Args({2, 150})->Args({3, 201})->Args({4, 1900})->Unit(benchmark::kMicrosecond);
