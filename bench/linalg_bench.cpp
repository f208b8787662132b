// Kernels the hot loops spend their time in, through the standalone services:
// the positive-definite inverse, the LU determinant and the general product,
// for matrices of order 3, 10 and 50. Workspaces and results are created once
// outside the timed loop, as the callers in the plug-ins keep them.
#include <benchmark/benchmark.h>

#include <random>

#include "linalg/det.h"
#include "linalg/mtimes.h"
#include "linalg/pdinv.h"

namespace {

const emlrtStack kStack{nullptr, nullptr, nullptr};

// A well-conditioned symmetric positive-definite matrix: M'M + n I with M
// standard normal (fixed seed).
void spd(int32_T n, emxArray_real_T* A) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> normal;
  ariw::RealArray M(&kStack, 2);
  ariw::resize(&kStack, M.get(), {n, n});
  for (int32_T k = 0; k < n * n; ++k) M->data[k] = normal(rng);
  ariw::resize(&kStack, A, {n, n});
  for (int32_T c = 0; c < n; ++c)
    for (int32_T r = 0; r < n; ++r) {
      double s = r == c ? n : 0.0;
      for (int32_T k = 0; k < n; ++k) s += M->data[k + n * r] * M->data[k + n * c];
      A->data[r + n * c] = s;
    }
}

void BM_pdinv(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0));
  ariw::RealArray A(&kStack, 2), Ainv(&kStack, 2);
  spd(n, A);
  ariw::PdinvWork work(&kStack);
  for (auto _ : state) {
    ariw::pdinv(&kStack, A, Ainv, work);
    benchmark::DoNotOptimize(Ainv->data);
    benchmark::ClobberMemory();
  }
}

void BM_det(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0));
  ariw::RealArray A(&kStack, 2);
  spd(n, A);
  ariw::LuWork work(&kStack);
  for (auto _ : state) benchmark::DoNotOptimize(ariw::det(&kStack, A, work));
}

void BM_mtimes(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0));
  ariw::RealArray A(&kStack, 2), B(&kStack, 2), P(&kStack, 2);
  spd(n, A);
  spd(n, B);
  for (auto _ : state) {
    ariw::mtimes(&kStack, A, B, P);
    benchmark::DoNotOptimize(P->data);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_pdinv)->Arg(3)->Arg(10)->Arg(50);
BENCHMARK(BM_det)->Arg(3)->Arg(10)->Arg(50);
BENCHMARK(BM_mtimes)->Arg(3)->Arg(10)->Arg(50);
