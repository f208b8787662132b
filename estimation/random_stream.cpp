#include "estimation/random_stream.h"

#include <Random123/philox.h>

#include <cmath>

namespace ariw {
namespace estimation {

void refill(RandomStream& s) {
  r123::Philox4x32 gen;
  r123::Philox4x32::ctr_type c = {{s.ctr[0], s.ctr[1], s.ctr[2], s.ctr[3]}};
  r123::Philox4x32::key_type k = {{s.key[0], s.key[1]}};
  r123::Philox4x32::ctr_type r = gen(c, k);
  for (int i = 0; i < 4; ++i) s.word[i] = r.v[i];
  s.used = 0;
  ++s.ctr[2];
  if (s.ctr[2] == 0) ++s.ctr[3];  // more than 2^32 blocks of one purpose
}

RandomStream random_stream(uint32_t seed_key, uint32_t chain, uint32_t iteration, Purpose purpose,
                           uint32_t sub) {
  RandomStream s{};
  s.key[0] = seed_key;
  s.key[1] = chain;
  s.ctr[0] = iteration;
  s.ctr[1] = (static_cast<uint32_t>(purpose) << 24) | (sub & 0xFFFFFFu);
  s.ctr[2] = 0;
  s.ctr[3] = 0;
  s.used = 4;
  s.has_spare = false;
  return s;
}

double gamma(RandomStream& s, double shape) {
  if (shape < 1.0) {
    // Gamma(a) = Gamma(a + 1) U^(1/a)
    double g = gamma(s, shape + 1.0);
    return g * xexp(xlog(uniform(s)) / shape);
  }
  double d = shape - 1.0 / 3.0, c = 1.0 / std::sqrt(9.0 * d);
  for (;;) {
    double z = normal(s), v = 1.0 + c * z;
    if (v <= 0.0) continue;
    v = v * v * v;
    double u = uniform(s);
    // The squeeze accepts most draws without a logarithm.
    if (u < 1.0 - 0.0331 * (z * z) * (z * z)) return d * v;
    if (xlog(u) < 0.5 * z * z + d - d * v + d * xlog(v)) return d * v;
  }
}

double chi_square(RandomStream& s, double dof) { return 2.0 * gamma(s, 0.5 * dof); }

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
