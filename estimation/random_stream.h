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

struct RandomStream {
  uint32_t key[2];
  uint32_t ctr[4];
  uint32_t word[4];
  int32_t used;  // words of `word` consumed; 4 means refill
  double spare_normal;
  bool has_spare;
};

// The stream of (seed key, chain) for one iteration and purpose; `sub`
// separates several draws of one purpose (the m-th proposal of an iteration).
RandomStream random_stream(uint32_t seed_key, uint32_t chain, uint32_t iteration, Purpose purpose,
                           uint32_t sub = 0);

// The next four words of the stream (out of line: one Philox4x32-10 block).
void refill(RandomStream& s);

inline uint32_t next_word(RandomStream& s) {
  if (s.used == 4) refill(s);
  return s.word[s.used++];
}

// Uniform on the open interval (0, 1), 53 random bits.
inline double uniform(RandomStream& s) {
  uint64_t hi = next_word(s), lo = next_word(s);
  uint64_t bits = ((hi << 32) | lo) >> 11;
  return (static_cast<double>(bits) + 0.5) * 0x1p-53;
}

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
    double f = std::sqrt(-2.0 * xlog(q) / q);
    s.spare_normal = v * f;
    s.has_spare = true;
    return u * f;
  }
}

// Standard exponential.
inline double exponential(RandomStream& s) { return -xlog(uniform(s)); }

// Gamma(shape, 1) by Marsaglia and Tsang (2000); shape > 0.
double gamma(RandomStream& s, double shape);

// Chi-square with dof > 0 degrees of freedom: 2 Gamma(dof / 2).
double chi_square(RandomStream& s, double dof);

// The 32-bit key of a seed given as whole numbers (a vector seed is folded
// element by element, so [1 2] and [2 1] are different runs).
uint32_t seed_key(const double* seed, int32_t count);

}  // namespace estimation
}  // namespace ariw
