// One response call at n = 3, p = 2, nu = 7 (a stable recursion over long
// horizons), K paths, nlength horizons: K = 1000 and
// 100 at nlength = 20 (the cost is the path loop: two Cholesky
// factorisations and the products of each path and horizon), and K = 1 at
// nlength = 20000 and 40000 (the cost must grow linearly in nlength).
// Only the entry's own header is used, so that the same source also builds
// against an earlier tree (bench/run.sh).
#include <benchmark/benchmark.h>

#include <cmath>

#include "response/condi_exp_logdiag2017withUNC.h"

using namespace ariw;

namespace {

const emlrtStack* stack() {
  static const emlrtStack st{nullptr, nullptr, nullptr};
  return &st;
}

void fill(emxArray_real_T* a, std::initializer_list<int32_T> e, const std::initializer_list<double>& v) {
  resize(stack(), a, e);
  int32_T k = 0;
  for (double x : v) a->data[k++] = x;
}

void BM_condi_exp(benchmark::State& state) {
  const int32_T n = 3, m = 6, K = static_cast<int32_T>(state.range(0)), T = static_cast<int32_T>(state.range(1));
  RealArray A(stack(), 2), B(stack(), 2), C(stack(), 2), PHI(stack(), 2), mu(stack(), 2), y0(stack(), 2),
      SIG0(stack(), 2), sig0(stack(), 2), Q(stack(), 2), L(stack(), 2), D(stack(), 2), W(stack(), 4),
      shocks(stack(), 3), m1(stack(), 2), S1(stack(), 3), l1(stack(), 3), v2(stack(), 2);
  fill(A, {3, 3}, {0.5, 0.1, 0.0, 0.0, 0.4, 0.1, 0.1, 0.0, 0.3});
  fill(B, {3, 3}, {0.1, 0, 0, 0, 0.1, 0, 0, 0, 0.1});
  fill(C, {3, 3}, {1.0, 0.2, 0.1, 0.2, 0.9, 0.0, 0.1, 0.0, 0.8});
  resize(stack(), PHI.get(), {n, 2 * n});
  for (int32_T q = 0; q < 2 * n * n; ++q) PHI->data[q] = (q % 4 == 0) ? 0.2 : 0.01;
  fill(mu, {3, 1}, {0.1, 0.2, 0.3});
  fill(y0, {3, 2}, {1, 2, 3, 1, 2, 3});
  fill(SIG0, {3, 3}, {1.5, 0.1, 0.0, 0.1, 1.2, 0.2, 0.0, 0.2, 1.0});
  fill(sig0, {6, 1}, {1.5, 0.1, 0.0, 1.2, 0.2, 1.0});
  resize(stack(), Q.get(), {m, m});
  zero_fill(Q.get());
  for (int32_T q = 0; q < m; ++q) Q->data[q * (m + 1)] = 1.0;
  resize(stack(), L.get(), {m, n * n});
  resize(stack(), D.get(), {n * n, m});
  zero_fill(L.get());
  zero_fill(D.get());
  for (int32_T j = 0, q = 0; j < n; ++j)
    for (int32_T i = j; i < n; ++i, ++q) {
      L->data[q + m * (i + n * j)] = 1;
      D->data[(i + n * j) + n * n * q] = 1;
      D->data[(j + n * i) + n * n * q] = 1;
    }
  resize(stack(), W.get(), {n, n, K, T});
  zero_fill(W.get());
  for (int32_T q = 0; q < K * T; ++q)
    for (int32_T i = 0; i < n; ++i) W->data[9 * q + 4 * i] = 1.0 / (1.0 + 0.1 * std::sin(q + i));
  resize(stack(), shocks.get(), {n, K, T});
  for (int32_T q = 0; q < n * K * T; ++q) shocks->data[q] = std::sin(0.7 * q);
  double nan = 0;
  for (auto _ : state) {
    try {
      condi_exp_logdiag2017withUNC(stack(), A, B, C, PHI, mu, 7.0, static_cast<double>(T), 2.0, y0, SIG0, sig0, Q,
                                   L, D, W, shocks, m1, S1, l1, v2, &nan);
    } catch (const Error& e) {
      state.SkipWithError(e.message.c_str());
      break;
    }
    benchmark::DoNotOptimize(m1->data);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(K) * (T - 1));
}

}  // namespace

BENCHMARK(BM_condi_exp)->Args({1000, 20})->Args({100, 20})->Args({1, 20000})->Args({1, 40000})->Unit(benchmark::kMillisecond);
