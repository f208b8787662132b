// Counter-based random streams of the estimator. Every variate of chain c of
// a run with seed key s comes from Philox4x32-10 keyed by (s, c), at counter
// (iteration, purpose, block, 0): the draws of an iteration do not depend on
// how the chain was scheduled, split into blocks or resumed, and need no
// stored generator state.
#pragma once

#include <cmath>
#include <cstdint>

#include "estimation/scalar_math.h"

namespace ariw {
namespace estimation {

// What an iteration draws for: each purpose has its own counter range.
enum class Purpose : uint32_t {
  start = 1,        // the chain's starting point (iteration 0)
  path = 2,         // conditional filter and backward draw of the path
  coefficients = 3, // [mu, PHI, B] given the path
  proposal = 4,     // proposal of (A, C, nu) and its acceptance uniform
  filter = 5,       // filter run at a proposed (A, C, nu)
  path_proposal = 6,  // path-conditioned proposals of (A, C, nu)
  innovation_proposal = 7,  // proposals of (A, C, nu) that move the path with its innovations held
  nuts = 8,         // momenta and tree choices of a NUTS transition (and its step-size searches)
};

// Philox blocks made at a time: the stream's words are those of blocks
// 0, 1, 2, ... in order whatever the batch, which only saves the calls and
// lets the blocks of a batch be computed side by side.
constexpr int32_t kStreamBlocks = 8;
constexpr int32_t kStreamWords = 4 * kStreamBlocks;

struct RandomStream {
  uint32_t key[2];
  uint32_t ctr[4];  // the counter of the next block to make
  uint32_t word[kStreamWords];
  double unit[kStreamWords / 2];  // unit[i]: the uniform of words 2i and 2i + 1
  int32_t used;  // words of `word` consumed; kStreamWords means refill
  double spare_normal;
  bool has_spare;
};

// The stream of (seed key, chain) for one iteration and purpose; `sub`
// separates several draws of one purpose (the m-th proposal of an iteration).
RandomStream random_stream(uint32_t seed_key, uint32_t chain, uint32_t iteration, Purpose purpose,
                           uint32_t sub = 0);

// The next kStreamBlocks Philox4x32-10 blocks into `word` (out of line;
// integer arithmetic on eight lanes where the processor has AVX-512, four
// where it has AVX2, the same words either way).
void refill(RandomStream& s);

// count blocks at counters ctr, ctr + 1, ... (the third word counting,
// carrying into the fourth) under key, 4 words each into out; on lanes of
// up to `width` blocks (8, 4; 0 one block at a time) as the processor
// serves them (width for the tests of their words).
void philox_blocks(const uint32_t key[2], const uint32_t ctr[4], int32_t count, int width, uint32_t* out);

// The kStreamWords / 2 uniforms of a buffer's word pairs (uniform_of_words
// of words 2i, 2i + 1), on lanes of up to `width` (8, 4, 0) as the
// processor serves them; the same values either way.
void stream_units(const uint32_t* word, int width, double* unit);

inline uint32_t next_word(RandomStream& s) {
  if (s.used == kStreamWords) refill(s);
  return s.word[s.used++];
}

// The uniform on (0, 1) of words hi, lo: their top 53 bits (converted as a
// signed number: exact below 2^53, and one instruction) plus a half, times
// 2^-53.
inline double uniform_of_words(uint64_t hi, uint64_t lo) {
  const int64_t bits = static_cast<int64_t>(((hi << 32) | lo) >> 11);
  return (static_cast<double>(bits) + 0.5) * 0x1p-53;
}

// Uniform on the open interval (0, 1), 53 random bits from the next two
// words; made with the buffer where the two are a pair of it.
inline double uniform(RandomStream& s) {
  if ((s.used & 1) == 0 && s.used < kStreamWords) {
    const double u = s.unit[s.used >> 1];
    s.used += 2;
    return u;
  }
  const uint64_t hi = next_word(s), lo = next_word(s);
  return uniform_of_words(hi, lo);
}

// The polar method's scale sqrt(-2 log q / q) of a point of the unit disc
// at squared radius q: the point's coordinates times it are two
// independent standard normals.
inline double polar_scale(double q) { return std::sqrt(-2.0 * xlog(q) / q); }

// Standard normal: Marsaglia's polar method, a pair per accepted point of
// the unit disc.
inline double normal(RandomStream& s) {
  if (s.has_spare) {
    s.has_spare = false;
    return s.spare_normal;
  }
  for (;;) {
    double u = 2.0 * uniform(s) - 1.0, v = 2.0 * uniform(s) - 1.0;
    double q = u * u + v * v;
    if (q >= 1.0 || q == 0.0) continue;
    double f = polar_scale(q);
    s.spare_normal = v * f;
    s.has_spare = true;
    return u * f;
  }
}

// Standard exponential.
inline double exponential(RandomStream& s) { return -xlog(uniform(s)); }

// The constants of Marsaglia and Tsang's method for one shape, made once
// for the many draws of that shape: d = a - 1/3 and c = 1/sqrt(9 d) of
// a = shape, or of a = shape + 1 below 1 (Gamma(shape) = Gamma(shape + 1)
// U^(1/shape)).
struct GammaLaw {
  double shape, d, c;
};

inline GammaLaw gamma_law(double shape) {
  const double a = shape < 1.0 ? shape + 1.0 : shape;
  const double d = a - 1.0 / 3.0;
  return GammaLaw{shape, d, 1.0 / std::sqrt(9.0 * d)};
}

// Marsaglia and Tsang's trial of normal z: v = (1 + c z)^3, false (no
// trial: the next normal is drawn) where 1 + c z is not positive.
inline bool gamma_trial(const GammaLaw& g, double z, double& v) {
  const double w = 1.0 + g.c * z;
  if (w <= 0.0) return false;
  v = w * w * w;
  return true;
}

// The acceptance of the trial v (gamma_trial) of normal z with uniform u;
// the draw is then d v.
inline bool gamma_accepts(const GammaLaw& g, double z, double v, double u) {
  // The squeeze accepts most draws without a logarithm.
  return u < 1.0 - 0.0331 * (z * z) * (z * z) || xlog(u) < 0.5 * z * z + g.d - g.d * v + g.d * xlog(v);
}

// Gamma(shape, 1), shape > 0, by Marsaglia and Tsang (2000) from its
// constants.
inline double gamma(RandomStream& s, const GammaLaw& g) {
  double x;
  for (;;) {
    double z = normal(s), v;
    if (!gamma_trial(g, z, v)) continue;
    double u = uniform(s);
    if (gamma_accepts(g, z, v, u)) {
      x = g.d * v;
      break;
    }
  }
  return g.shape < 1.0 ? x * xexp(xlog(uniform(s)) / g.shape) : x;
}

inline double gamma(RandomStream& s, double shape) { return gamma(s, gamma_law(shape)); }

// Chi-square with dof > 0 degrees of freedom: 2 Gamma(dof / 2), from the
// constants of gamma_law(dof / 2) where many draws share them.
inline double chi_square(RandomStream& s, const GammaLaw& half_dof) { return 2.0 * gamma(s, half_dof); }
inline double chi_square(RandomStream& s, double dof) { return chi_square(s, gamma_law(0.5 * dof)); }

// The 32-bit key of a seed given as whole numbers (a vector seed is folded
// element by element, so [1 2] and [2 1] are different runs).
uint32_t seed_key(const double* seed, int32_t count);

}  // namespace estimation
}  // namespace ariw
