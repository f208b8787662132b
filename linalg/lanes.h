// Kernels over lanes of independent problems at once, in structure-of-arrays
// form: element q of a matrix of order n is the vector V of that element in
// each of the problems (lane l holds problem l). Two widths: four lanes of
// AVX2 (namespace lanes) and eight of AVX-512 (namespace lanes8), with the
// same kernels (linalg/lanes_kernels.h, instantiated once per width).
// Each kernel performs, in every lane, exactly the operations of its scalar
// counterpart for order n in the same order (linalg/chol.cpp, lu.cpp,
// mtimes.cpp), with no contraction into fused multiply-adds (the library
// is compiled with -ffp-contract=off): IEEE addition, multiplication,
// division and square root are correctly rounded whether made one lane or
// eight at a time, so every lane has the bits of the scalar kernel. Where
// the scalar kernel branches on a value (a pivot row, a skipped zero), the
// lanes take both sides and keep per lane the side the value chooses.
//
// The four-lane kernels are compiled for AVX2 (and nothing beyond it: no
// FMA), the eight-lane ones for AVX-512F/DQ, so each width may only run
// where its lanes_supported() says the processor and system have it.
// AVX-512F has fused multiply-adds of its own: every file that includes
// this header must be compiled with -ffp-contract=off (the library and the
// tests are), or the eight lanes lose the scalar kernels' bits.
#pragma once

#include <immintrin.h>

#include "runtime/rtwtypes.h"

#define ARIW_LANES __attribute__((target("avx2")))
#define ARIW_LANES8 __attribute__((target("avx2,avx512f,avx512dq")))

namespace ariw::lanes {

constexpr int kWidth = 4;

typedef double V __attribute__((vector_size(32)));
typedef long long M __attribute__((vector_size(32)));  // per lane all ones (true) or zero

// Whether this processor (and its system) runs AVX2 instructions.
inline bool lanes_supported() { return __builtin_cpu_supports("avx2"); }

ARIW_LANES inline V splat(double x) { return V{x, x, x, x}; }
ARIW_LANES inline V select(M m, V a, V b) { return (V)((m & (M)a) | (~m & (M)b)); }
ARIW_LANES inline bool any(M m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
ARIW_LANES inline M finite(V v) { return (v - v) == splat(0.0); }  // Inf - Inf and NaN give NaN
ARIW_LANES inline V root(V v) { return (V)_mm256_sqrt_pd((__m256d)v); }
// Each lane truncated towards zero to a 32-bit integer and back (lanes
// beyond the 32-bit range give -2^31).
ARIW_LANES inline V truncate(V v) { return (V)_mm256_cvtepi32_pd(_mm256_cvttpd_epi32((__m256d)v)); }

// The 4-by-4 transpose of rows a, b, c, d.
ARIW_LANES inline void transpose4(V& a, V& b, V& c, V& d) {
  const __m256d t0 = _mm256_unpacklo_pd((__m256d)a, (__m256d)b), t1 = _mm256_unpackhi_pd((__m256d)a, (__m256d)b);
  const __m256d t2 = _mm256_unpacklo_pd((__m256d)c, (__m256d)d), t3 = _mm256_unpackhi_pd((__m256d)c, (__m256d)d);
  a = (V)_mm256_permute2f128_pd(t0, t2, 0x20);
  b = (V)_mm256_permute2f128_pd(t1, t3, 0x20);
  c = (V)_mm256_permute2f128_pd(t0, t2, 0x31);
  d = (V)_mm256_permute2f128_pd(t1, t3, 0x31);
}

// Four n-by-n (or n-element) operands in and out of lanes: count elements
// from each of the four pointers, four elements of the four at a time as
// one transposed block (the pointers of a store must not overlap).
ARIW_LANES inline void load(int32_T count, const real_T* const p[kWidth], V* out) {
  int32_T q = 0;
  for (; q + 4 <= count; q += 4) {
    V a = (V)_mm256_loadu_pd(p[0] + q), b = (V)_mm256_loadu_pd(p[1] + q), c = (V)_mm256_loadu_pd(p[2] + q),
      d = (V)_mm256_loadu_pd(p[3] + q);
    transpose4(a, b, c, d);
    out[q] = a;
    out[q + 1] = b;
    out[q + 2] = c;
    out[q + 3] = d;
  }
  for (; q < count; ++q) out[q] = V{p[0][q], p[1][q], p[2][q], p[3][q]};
}
ARIW_LANES inline void store(int32_T count, const V* in, real_T* const p[kWidth]) {
  int32_T q = 0;
  for (; q + 4 <= count; q += 4) {
    V a = in[q], b = in[q + 1], c = in[q + 2], d = in[q + 3];
    transpose4(a, b, c, d);
    _mm256_storeu_pd(p[0] + q, (__m256d)a);
    _mm256_storeu_pd(p[1] + q, (__m256d)b);
    _mm256_storeu_pd(p[2] + q, (__m256d)c);
    _mm256_storeu_pd(p[3] + q, (__m256d)d);
  }
  for (; q < count; ++q)
    for (int l = 0; l < kWidth; ++l) p[l][q] = in[q][l];
}

#define ARIW_LANES_TARGET ARIW_LANES
#include "linalg/lanes_kernels.h"
#undef ARIW_LANES_TARGET

}  // namespace ariw::lanes

namespace ariw::lanes8 {

constexpr int kWidth = 8;

typedef double V __attribute__((vector_size(64)));
typedef long long M __attribute__((vector_size(64)));  // per lane all ones (true) or zero

// Whether this processor (and its system: the C library's check includes
// the operating system's saving of the 512-bit state) runs AVX-512F and DQ.
inline bool lanes_supported() { return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"); }

ARIW_LANES8 inline V splat(double x) { return V{x, x, x, x, x, x, x, x}; }
ARIW_LANES8 inline V select(M m, V a, V b) { return (V)((m & (M)a) | (~m & (M)b)); }
ARIW_LANES8 inline bool any(M m) {
  return _mm512_test_epi64_mask((__m512i)m, (__m512i)m) != 0;
}
ARIW_LANES8 inline M finite(V v) { return (v - v) == splat(0.0); }  // Inf - Inf and NaN give NaN
// The masked form with every lane selected is vsqrtpd itself; the
// unmasked intrinsic's undefined pass-through operand trips GCC 12's
// uninitialised-value warnings.
ARIW_LANES8 inline V root(V v) { return (V)_mm512_mask_sqrt_pd((__m512d)v, 0xff, (__m512d)v); }
// As the four-lane truncate (the masked forms: see root).
ARIW_LANES8 inline V truncate(V v) {
  return (V)_mm512_maskz_cvtepi32_pd(0xff, _mm512_maskz_cvttpd_epi32(0xff, (__m512d)v));
}

// Eight operands in and out of lanes, as the four-lane load and store: four
// elements of each of the eight at a time, lanes 0-3 and 4-7 transposed as
// two 4-by-4 blocks (ymm, AVX2) and joined.
ARIW_LANES8 inline void load(int32_T count, const real_T* const p[kWidth], V* out) {
  int32_T q = 0;
  for (; q + 4 <= count; q += 4) {
    lanes::V lo[4], hi[4];
    for (int r = 0; r < 4; ++r) {
      lo[r] = (lanes::V)_mm256_loadu_pd(p[r] + q);
      hi[r] = (lanes::V)_mm256_loadu_pd(p[r + 4] + q);
    }
    lanes::transpose4(lo[0], lo[1], lo[2], lo[3]);
    lanes::transpose4(hi[0], hi[1], hi[2], hi[3]);
    for (int r = 0; r < 4; ++r)
      out[q + r] = __builtin_shufflevector(lo[r], hi[r], 0, 1, 2, 3, 4, 5, 6, 7);
  }
  for (; q < count; ++q) out[q] = V{p[0][q], p[1][q], p[2][q], p[3][q], p[4][q], p[5][q], p[6][q], p[7][q]};
}
ARIW_LANES8 inline void store(int32_T count, const V* in, real_T* const p[kWidth]) {
  int32_T q = 0;
  for (; q + 4 <= count; q += 4) {
    lanes::V lo[4], hi[4];
    for (int r = 0; r < 4; ++r) {
      lo[r] = __builtin_shufflevector(in[q + r], in[q + r], 0, 1, 2, 3);
      hi[r] = __builtin_shufflevector(in[q + r], in[q + r], 4, 5, 6, 7);
    }
    lanes::transpose4(lo[0], lo[1], lo[2], lo[3]);
    lanes::transpose4(hi[0], hi[1], hi[2], hi[3]);
    for (int r = 0; r < 4; ++r) {
      _mm256_storeu_pd(p[r] + q, (__m256d)lo[r]);
      _mm256_storeu_pd(p[r + 4] + q, (__m256d)hi[r]);
    }
  }
  for (; q < count; ++q)
    for (int l = 0; l < kWidth; ++l) p[l][q] = in[q][l];
}

#define ARIW_LANES_TARGET ARIW_LANES8
#include "linalg/lanes_kernels.h"
#undef ARIW_LANES_TARGET

}  // namespace ariw::lanes8

namespace ariw {

// The widest lanes this processor runs: 8, 4, or 0 when it has neither.
inline int widest_lanes() {
  static const int width = lanes8::lanes_supported() ? 8 : lanes::lanes_supported() ? 4 : 0;
  return width;
}

}  // namespace ariw
