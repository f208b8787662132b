#include "estimation/random_stream.h"

#include <Random123/philox.h>
#include <immintrin.h>

#include <cmath>

namespace ariw {
namespace estimation {

namespace {

// The block counter (ctr[2], ctr[3]) as one 64-bit number, ctr[2] low.
uint64_t block_counter(const uint32_t ctr[4]) { return (static_cast<uint64_t>(ctr[3]) << 32) | ctr[2]; }

void philox_scalar(const uint32_t key[2], const uint32_t ctr[4], int32_t count, uint32_t* out) {
  r123::Philox4x32 gen;
  const r123::Philox4x32::key_type k = {{key[0], key[1]}};
  const uint64_t b0 = block_counter(ctr);
  for (int32_t b = 0; b < count; ++b) {
    const uint64_t cb = b0 + static_cast<uint64_t>(b);
    const r123::Philox4x32::ctr_type c = {{ctr[0], ctr[1], static_cast<uint32_t>(cb), static_cast<uint32_t>(cb >> 32)}};
    const r123::Philox4x32::ctr_type r = gen(c, k);
    for (int i = 0; i < 4; ++i) out[4 * b + i] = r.v[i];
  }
}

// Four blocks per vector, each 32-bit word in the low half of a 64-bit
// lane: _mm256_mul_epu32 makes Philox's four 32 x 32 -> 64-bit products of
// a round at once and ignores the high halves, so they need no masking
// until the words are stored. Two vectors of blocks go through the rounds
// side by side, so that one's products overlap the other's. The rounds
// and key bumps are Random123's philox4x32_R(10, ...).
__attribute__((target("avx2"))) void philox_avx2(const uint32_t key[2], const uint32_t ctr[4], int32_t count,
                                                  uint32_t* out) {
  constexpr int G = 2;
  const __m256i m0 = _mm256_set1_epi64x(0xD2511F53), m1 = _mm256_set1_epi64x(0xCD9E8D57),
                low = _mm256_set1_epi64x(0xFFFFFFFFLL);
  const uint64_t b0 = block_counter(ctr);
  for (int32_t g = 0; g < count; g += 4 * G) {
    __m256i x0[G], x1[G], x2[G], x3[G];
    for (int h = 0; h < G; ++h) {
      uint64_t c2[4], c3[4];
      for (int l = 0; l < 4; ++l) {
        const uint64_t cb = b0 + static_cast<uint64_t>(g + 4 * h + l);
        c2[l] = static_cast<uint32_t>(cb);
        c3[l] = cb >> 32;
      }
      x0[h] = _mm256_set1_epi64x(ctr[0]);
      x1[h] = _mm256_set1_epi64x(ctr[1]);
      x2[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c2));
      x3[h] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(c3));
    }
    uint32_t k0 = key[0], k1 = key[1];
    for (int r = 0; r < 10; ++r) {
      if (r > 0) {
        k0 += 0x9E3779B9u;
        k1 += 0xBB67AE85u;
      }
      const __m256i kv0 = _mm256_set1_epi64x(k0), kv1 = _mm256_set1_epi64x(k1);
      for (int h = 0; h < G; ++h) {
        const __m256i p0 = _mm256_mul_epu32(x0[h], m0), p1 = _mm256_mul_epu32(x2[h], m1);
        x0[h] = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(p1, 32), x1[h]), kv0);
        x1[h] = p1;
        x2[h] = _mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi64(p0, 32), x3[h]), kv1);
        x3[h] = p0;
      }
    }
    // Words (w0, w1) and (w2, w3) of each block as one 64-bit lane each,
    // then interleaved into the blocks' order.
    for (int h = 0; h < G; ++h) {
      const int32_t first = g + 4 * h, m = count - first < 4 ? count - first : 4;
      const __m256i a = _mm256_or_si256(_mm256_and_si256(x0[h], low), _mm256_slli_epi64(x1[h], 32));
      const __m256i b = _mm256_or_si256(_mm256_and_si256(x2[h], low), _mm256_slli_epi64(x3[h], 32));
      const __m256i ab02 = _mm256_unpacklo_epi64(a, b), ab13 = _mm256_unpackhi_epi64(a, b);
      const __m256i blocks01 = _mm256_permute2x128_si256(ab02, ab13, 0x20),
                    blocks23 = _mm256_permute2x128_si256(ab02, ab13, 0x31);
      if (m == 4) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * first), blocks01);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * first + 8), blocks23);
      } else {
        uint32_t w[16];
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(w), blocks01);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(w + 8), blocks23);
        for (int i = 0; i < 4 * m; ++i) out[4 * first + i] = w[i];
      }
    }
  }
}

// The AVX-512 multiply and shifts in their merge-masked forms, all lanes
// set: the same instructions, without the unmasked forms' undefined
// source, which GCC 12 warns of.
#define ARIW_AVX512 __attribute__((target("avx512f")))
ARIW_AVX512 inline __m512i mul32(__m512i a, __m512i b) { return _mm512_mask_mul_epu32(a, 0xff, a, b); }
ARIW_AVX512 inline __m512i shift_right32(__m512i a) { return _mm512_mask_srli_epi64(a, 0xff, a, 32); }
ARIW_AVX512 inline __m512i shift_left32(__m512i a) { return _mm512_mask_slli_epi64(a, 0xff, a, 32); }

// As philox_avx2 with eight blocks per vector, one vector at a time (a
// refill's eight blocks are one vector): the words of each block as one
// 64-bit lane pair, put into the blocks' order by one two-source
// permutation per half.
ARIW_AVX512 void philox_avx512(const uint32_t key[2], const uint32_t ctr[4], int32_t count, uint32_t* out) {
  const __m512i m0 = _mm512_set1_epi64(0xD2511F53), m1 = _mm512_set1_epi64(0xCD9E8D57),
                low = _mm512_set1_epi64(0xFFFFFFFFLL);
  const __m512i first_half = _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0),
                second_half = _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4);
  const uint64_t b0 = block_counter(ctr);
  for (int32_t g = 0; g < count; g += 8) {
    uint64_t c2[8], c3[8];
    for (int l = 0; l < 8; ++l) {
      const uint64_t cb = b0 + static_cast<uint64_t>(g + l);
      c2[l] = static_cast<uint32_t>(cb);
      c3[l] = cb >> 32;
    }
    __m512i x0 = _mm512_set1_epi64(ctr[0]), x1 = _mm512_set1_epi64(ctr[1]), x2 = _mm512_loadu_si512(c2),
            x3 = _mm512_loadu_si512(c3);
    uint32_t k0 = key[0], k1 = key[1];
    for (int r = 0; r < 10; ++r) {
      if (r > 0) {
        k0 += 0x9E3779B9u;
        k1 += 0xBB67AE85u;
      }
      const __m512i p0 = mul32(x0, m0), p1 = mul32(x2, m1);
      x0 = _mm512_xor_si512(_mm512_xor_si512(shift_right32(p1), x1), _mm512_set1_epi64(k0));
      x1 = p1;
      x2 = _mm512_xor_si512(_mm512_xor_si512(shift_right32(p0), x3), _mm512_set1_epi64(k1));
      x3 = p0;
    }
    const __m512i a = _mm512_or_si512(_mm512_and_si512(x0, low), shift_left32(x1));
    const __m512i b = _mm512_or_si512(_mm512_and_si512(x2, low), shift_left32(x3));
    const __m512i blocks0123 = _mm512_permutex2var_epi64(a, first_half, b),
                  blocks4567 = _mm512_permutex2var_epi64(a, second_half, b);
    const int32_t m = count - g < 8 ? count - g : 8;
    if (m == 8) {
      _mm512_storeu_si512(out + 4 * g, blocks0123);
      _mm512_storeu_si512(out + 4 * g + 16, blocks4567);
    } else {
      uint32_t w[32];
      _mm512_storeu_si512(w, blocks0123);
      _mm512_storeu_si512(w + 16, blocks4567);
      for (int i = 0; i < 4 * m; ++i) out[4 * g + i] = w[i];
    }
  }
}

#undef ARIW_AVX512

}  // namespace

void philox_blocks(const uint32_t key[2], const uint32_t ctr[4], int32_t count, int width, uint32_t* out) {
  static const bool avx2 = __builtin_cpu_supports("avx2"), avx512 = __builtin_cpu_supports("avx512f");
  if (width >= 8 && avx512)
    philox_avx512(key, ctr, count, out);
  else if (width >= 4 && avx2)
    philox_avx2(key, ctr, count, out);
  else
    philox_scalar(key, ctr, count, out);
}

namespace {

// The uniforms of word pairs 2i, 2i + 1 (uniform_of_words) on the lanes:
// the 53 bits as 2^32 times their top 21 plus their low 32, each made exact
// in a double by the 2^52 trick, their sum exact; then the same + 0.5 and
// * 2^-53 as one at a time.
__attribute__((target("avx2"))) void units_avx2(const uint32_t* word, double* unit) {
  const __m256i magic = _mm256_set1_epi64x(0x4330000000000000LL);
  const __m256d two52 = _mm256_set1_pd(0x1p52), two32 = _mm256_set1_pd(0x1p32), half = _mm256_set1_pd(0.5),
                scale = _mm256_set1_pd(0x1p-53);
  for (int i = 0; i < kStreamWords / 2; i += 4) {
    // four pairs (hi, lo) as 64-bit lanes hi << 32 | lo
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(word + 2 * i));
    const __m256i v = _mm256_or_si256(_mm256_slli_epi64(w, 32), _mm256_srli_epi64(w, 32));
    const __m256i bits = _mm256_srli_epi64(v, 11);
    const __m256i top = _mm256_srli_epi64(bits, 32), low = _mm256_and_si256(bits, _mm256_set1_epi64x(0xFFFFFFFFLL));
    const __m256d t = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(top, magic)), two52);
    const __m256d l = _mm256_sub_pd(_mm256_castsi256_pd(_mm256_or_si256(low, magic)), two52);
    const __m256d x = _mm256_add_pd(_mm256_mul_pd(t, two32), l);
    _mm256_storeu_pd(unit + i, _mm256_mul_pd(_mm256_add_pd(x, half), scale));
  }
}

// As units_avx2 on eight pairs at a time: each pair's 64-bit lane
// rotated into hi << 32 | lo, and its top 53 bits converted to a double
// directly (exact), in the merge-masked forms, all lanes set.
__attribute__((target("avx512f,avx512dq"))) void units_avx512(const uint32_t* word, double* unit) {
  const __m512d half = _mm512_set1_pd(0.5), scale = _mm512_set1_pd(0x1p-53);
  for (int i = 0; i < kStreamWords / 2; i += 8) {
    const __m512i w = _mm512_loadu_si512(word + 2 * i);
    const __m512i v = _mm512_mask_ror_epi64(w, 0xff, w, 32);
    const __m512i bits = _mm512_mask_srli_epi64(v, 0xff, v, 11);
    const __m512d x = _mm512_mask_cvtepi64_pd(half, 0xff, bits);
    const __m512d y = _mm512_mask_add_pd(x, 0xff, x, half);
    _mm512_storeu_pd(unit + i, _mm512_mask_mul_pd(y, 0xff, y, scale));
  }
}

}  // namespace

void stream_units(const uint32_t* word, int width, double* unit) {
  static const bool avx2 = __builtin_cpu_supports("avx2"),
                    avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq");
  if (width >= 8 && avx512)
    units_avx512(word, unit);
  else if (width >= 4 && avx2)
    units_avx2(word, unit);
  else
    for (int i = 0; i < kStreamWords / 2; ++i) unit[i] = uniform_of_words(word[2 * i], word[2 * i + 1]);
}

void refill(RandomStream& s) {
  philox_blocks(s.key, s.ctr, kStreamBlocks, 8, s.word);
  stream_units(s.word, 8, s.unit);
  const uint64_t next = block_counter(s.ctr) + kStreamBlocks;  // past 2^32 blocks the fourth word counts
  s.ctr[2] = static_cast<uint32_t>(next);
  s.ctr[3] = static_cast<uint32_t>(next >> 32);
  s.used = 0;
}

RandomStream random_stream(uint32_t seed_key, uint32_t chain, uint32_t iteration, Purpose purpose,
                           uint32_t sub) {
  RandomStream s{};  // the buffers too: a stream is compared whole, drawn from or not
  s.key[0] = seed_key;
  s.key[1] = chain;
  s.ctr[0] = iteration;
  s.ctr[1] = (static_cast<uint32_t>(purpose) << 24) | (sub & 0xFFFFFFu);
  s.ctr[2] = 0;
  s.ctr[3] = 0;
  s.used = kStreamWords;
  return s;
}

uint32_t seed_key(const double* seed, int32_t count) {
  if (count == 1 && seed[0] >= 0 && seed[0] < 4294967296.0) return static_cast<uint32_t>(seed[0]);
  uint32_t h = 2166136261u;  // FNV-1a over the whole numbers' 64-bit patterns
  for (int32_t i = 0; i < count; ++i) {
    uint64_t v = static_cast<uint64_t>(static_cast<int64_t>(seed[i]));
    for (int b = 0; b < 8; ++b) {
      h ^= static_cast<uint32_t>((v >> (8 * b)) & 0xFFu);
      h *= 16777619u;
    }
  }
  return h;
}

}  // namespace estimation
}  // namespace ariw
