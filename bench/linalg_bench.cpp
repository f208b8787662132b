// Kernels the hot loops spend their time in, through the standalone services:
// the positive-definite inverse, the LU determinant and the general product,
// for matrices of order 3, 10 and 50, then our loops against BLAS/LAPACK at
// each order. Workspaces and results are created once outside the timed
// loop, as the callers in the plug-ins keep them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "linalg/chol.h"
#include "linalg/det.h"
#include "linalg/lu.h"
#include "linalg/mtimes.h"
#include "linalg/pdinv.h"

namespace {

const emlrtStack kStack{nullptr, nullptr, nullptr};

// A well-conditioned symmetric positive-definite matrix: M'M + n I with M
// standard normal (fixed seed).
void spd(int32_T n, emxArray_real_T* A) {
  // The generator is seeded afresh on each call, so one order gives the same matrix every time.
  // The small and the BLAS/LAPACK variants of a benchmark thus work on identical input.
  std::mt19937_64 rng(7);
  std::normal_distribution<double> normal;
  ariw::RealArray M(&kStack, 2);
  ariw::resize(&kStack, M.get(), {n, n});
  for (int32_T k = 0; k < n * n; ++k) M->data[k] = normal(rng);
  ariw::resize(&kStack, A, {n, n});
  for (int32_T c = 0; c < n; ++c)
    for (int32_T r = 0; r < n; ++r) {
      // Storage is column-major, so the sum is the dot product of columns r and c of M. Starting
      // the diagonal at n keeps the eigenvalues at n or above up to rounding (at least 3 for n =
      // 3), so that the Cholesky factorisations have a positive-definite input.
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
  // The determinant comes back by value, so keeping that value alive is enough; the benchmarks
  // that write into an array also need ClobberMemory to make their stores count.
  for (auto _ : state) benchmark::DoNotOptimize(ariw::det(&kStack, A, work));
}

void BM_mtimes(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0));
  ariw::RealArray A(&kStack, 2), B(&kStack, 2), P(&kStack, 2);
  spd(n, A);
  // B repeats A's values, since the seed is fixed, but has its own storage.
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

// Our loops against the BLAS/LAPACK calls at each order, on raw storage: the
// crossover decides kSmallOrder (linalg/small_order.h).
namespace {

// Small picks the path at compile time: true runs our loops, false the library call. The branch
// inside the timed loop therefore depends on a constant, here and in the three templates below.
template <bool Small>
void BM_gemm_path(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0));
  ariw::RealArray A(&kStack, 2), B(&kStack, 2), P(&kStack, 2);
  spd(n, A);
  spd(n, B);
  // The kernels get bare pointers and cannot size their result, so P must have its n x n extent
  // before the loop.
  ariw::resize(&kStack, P.get(), {n, n});
  for (auto _ : state) {
    if (Small) {
      ariw::gemm_small(n, n, n, A->data, B->data, P->data);
    } else {
      ariw::gemm_blas(n, n, n, A->data, B->data, P->data);
    }
    benchmark::DoNotOptimize(P->data);
    benchmark::ClobberMemory();
  }
}

template <bool Small>
void BM_chol_path(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0));
  ariw::RealArray A(&kStack, 2), R(&kStack, 2);
  spd(n, A);
  ariw::resize(&kStack, R.get(), {n, n});
  for (auto _ : state) {
    if (Small) {
      ariw::cholesky_small(&kStack, ariw::Triangle::Upper, n, A->data, R->data);
    } else {
      ariw::cholesky_lapack(&kStack, ariw::Triangle::Upper, n, A->data, R->data);
    }
    benchmark::DoNotOptimize(R->data);
    benchmark::ClobberMemory();
  }
}

template <bool Small>
void BM_lu_path(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0));
  ariw::RealArray A(&kStack, 2);
  spd(n, A);
  ariw::LuWork w(&kStack);
  w.reserve(&kStack, n);
  for (auto _ : state) {
    // The factorisation overwrites its input, so each iteration needs a fresh copy of A; otherwise
    // it would factor the previous factors. The copy of n * n doubles is timed in both variants
    // and narrows their ratio a little at small orders.
    std::copy(A->data, A->data + n * n, w.lu->data);
    if (Small) {
      ariw::lu_factor_small(n, w.lu->data, w.ipiv->data);
    } else {
      ariw::xgetrf(&kStack, n, w.lu->data, w.ipiv64->data, w.ipiv->data);
    }
    benchmark::DoNotOptimize(w.lu->data);
    benchmark::ClobberMemory();
  }
}

template <bool Small>
void BM_upper_solve_path(benchmark::State& state) {
  const int32_T n = static_cast<int32_T>(state.range(0));
  ariw::RealArray A(&kStack, 2), R(&kStack, 2), Y(&kStack, 2);
  spd(n, A);
  ariw::resize(&kStack, R.get(), {n, n});
  ariw::resize(&kStack, Y.get(), {n, n});
  // Both variants solve with this one factor, computed outside the timed loop, so they differ in
  // the solve alone.
  ariw::cholesky_lapack(&kStack, ariw::Triangle::Upper, n, A->data, R->data);
  for (auto _ : state) {
    // The solve overwrites Y, so the identity is rebuilt each time, at indices 0, 4 and 8 for n =
    // 3. Without this the entries would shrink from one iteration to the next until they
    // underflowed, and the timing would drift. The reset is part of both variants' time.
    std::fill(Y->data, Y->data + n * n, 0.0);
    for (int32_T i = 0; i < n; ++i) Y->data[i * (n + 1)] = 1.0;
    if (Small) {
      ariw::upper_solve_small(n, n, R->data, Y->data);
    } else {
      ariw::upper_solve_blas(n, n, R->data, Y->data);
    }
    benchmark::DoNotOptimize(Y->data);
    benchmark::ClobberMemory();
  }
}

// Shared by the eight registrations below, so that each small/library pair has a row at every
// order and the crossover can be read off directly.
void orders(benchmark::internal::Benchmark* b) {
  for (int n : {2, 3, 4, 6, 8, 10, 12, 16, 20, 24, 32}) b->Arg(n);
}

}  // namespace

BENCHMARK(BM_gemm_path<true>)->Apply(orders);
BENCHMARK(BM_gemm_path<false>)->Apply(orders);
BENCHMARK(BM_chol_path<true>)->Apply(orders);
BENCHMARK(BM_chol_path<false>)->Apply(orders);
BENCHMARK(BM_lu_path<true>)->Apply(orders);
BENCHMARK(BM_lu_path<false>)->Apply(orders);
BENCHMARK(BM_upper_solve_path<true>)->Apply(orders);
BENCHMARK(BM_upper_solve_path<false>)->Apply(orders);
