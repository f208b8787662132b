// The stream's words and variates against their definitions: the batched
// Philox blocks (on eight and four lanes and one at a time) against Random123's
// Philox4x32-10 block by block, across the carry of the block counter into
// its high word; the stream's words against blocks 0, 1, 2, ... of its
// counter, and its uniforms those of their two words (a buffer's made on
// eight and four lanes and one at a time); gamma from precomputed constants against Marsaglia and Tsang's
// method stated in full, draw by draw.
#include <gtest/gtest.h>

#include <Random123/philox.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "estimation/random_stream.h"

using namespace ariw::estimation;

namespace {

// Block b of (key, counter), Random123's own.
std::vector<uint32_t> reference_blocks(const uint32_t key[2], uint32_t c0, uint32_t c1, uint64_t b0, int32_t count) {
  r123::Philox4x32 gen;
  std::vector<uint32_t> out;
  for (int32_t b = 0; b < count; ++b) {
    const uint64_t cb = b0 + b;
    r123::Philox4x32::ctr_type c = {{c0, c1, static_cast<uint32_t>(cb), static_cast<uint32_t>(cb >> 32)}};
    r123::Philox4x32::key_type k = {{key[0], key[1]}};
    r123::Philox4x32::ctr_type r = gen(c, k);
    for (int i = 0; i < 4; ++i) out.push_back(r.v[i]);
  }
  return out;
}

// Marsaglia and Tsang's gamma as one routine, its constants made per draw.
double gamma_in_full(RandomStream& s, double shape) {
  if (shape < 1.0) {
    double g = gamma_in_full(s, shape + 1.0);
    return g * xexp(xlog(uniform(s)) / shape);
  }
  double d = shape - 1.0 / 3.0, c = 1.0 / std::sqrt(9.0 * d);
  for (;;) {
    double z = normal(s), v = 1.0 + c * z;
    if (v <= 0.0) continue;
    v = v * v * v;
    double u = uniform(s);
    if (u < 1.0 - 0.0331 * (z * z) * (z * z)) return d * v;
    if (xlog(u) < 0.5 * z * z + d - d * v + d * xlog(v)) return d * v;
  }
}

}  // namespace

TEST(RandomStream, BatchedBlocksAreRandom123s) {
  struct Case {
    uint32_t key[2], c0, c1;
    uint64_t b0;
    int32_t count;
  } table[] = {
      {{0, 0}, 0, 0, 0, 8},
      {{7, 3}, 11, 0x05000002, 0, 9},             // not a multiple of four
      {{0xFFFFFFFF, 0x12345678}, 5, 1, 0xFFFFFFFDull, 8},  // the third word wraps inside the batch
      {{1, 2}, 0xFFFFFFFF, 0xFFFFFFFF, 0x1FFFFFFFEull, 3},
  };
  for (const Case& c : table) {
    const uint32_t ctr[4] = {c.c0, c.c1, static_cast<uint32_t>(c.b0), static_cast<uint32_t>(c.b0 >> 32)};
    const std::vector<uint32_t> want = reference_blocks(c.key, c.c0, c.c1, c.b0, c.count);
    for (int width : {8, 4, 0}) {
      std::vector<uint32_t> got(4 * c.count);
      philox_blocks(c.key, ctr, c.count, width, got.data());
      EXPECT_EQ(got, want) << "key " << c.key[0] << " block " << c.b0 << " on lanes of " << width;
    }
  }
}

TEST(RandomStream, UnitsOnTheLanesAreThoseOfTheirWords) {
  // Random words, and the pairs at the ends of the 53 bits' range.
  std::vector<uint32_t> words(kStreamWords * 64);
  uint32_t x = 12345;
  for (uint32_t& w : words) w = x = x * 1664525u + 1013904223u;
  const uint32_t edges[][2] = {{0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 0x7FFu}, {0, 0x800u}, {0xFFFFFFFFu, 0xFFFFF800u},
                               {0x80000000u, 0}, {0x7FFFFFFFu, 0xFFFFFFFFu}};
  for (size_t e = 0; e < sizeof edges / sizeof edges[0]; ++e) {
    words[2 * e] = edges[e][0];
    words[2 * e + 1] = edges[e][1];
  }
  for (int width : {8, 4, 0})
    for (size_t b = 0; b < words.size(); b += kStreamWords) {
      double unit[kStreamWords / 2];
      stream_units(&words[b], width, unit);
      for (int i = 0; i < kStreamWords / 2; ++i) {
        const double want = uniform_of_words(words[b + 2 * i], words[b + 2 * i + 1]);
        ASSERT_EQ(std::memcmp(&unit[i], &want, sizeof want), 0) << "width " << width << ", word pair " << b / 2 + i;
      }
    }
}

TEST(RandomStream, WordsAreThoseOfItsBlocksInOrder) {
  RandomStream s = random_stream(9, 4, 17, Purpose::path, 3);
  const uint32_t key[2] = {9, 4};
  const std::vector<uint32_t> want =
      reference_blocks(key, 17, (static_cast<uint32_t>(Purpose::path) << 24) | 3, 0, 5 * kStreamBlocks + 3);
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(next_word(s), want[i]) << i;
  // near the end of the third word's range the blocks carry into the fourth
  RandomStream e = random_stream(9, 4, 17, Purpose::path, 3);
  e.ctr[2] = 0xFFFFFFFFu - 5;
  const std::vector<uint32_t> carry =
      reference_blocks(key, 17, (static_cast<uint32_t>(Purpose::path) << 24) | 3, 0xFFFFFFFFull - 5, 3 * kStreamBlocks);
  for (size_t i = 0; i < carry.size(); ++i) ASSERT_EQ(next_word(e), carry[i]) << i;
  // uniforms from the buffer's pairs and across a refill, and off the pairs
  // after an odd word, are those of their two words
  for (int skip : {0, 1}) {
    RandomStream u = random_stream(9, 4, 17, Purpose::path, 3);
    for (int i = 0; i < skip; ++i) next_word(u);
    for (size_t i = skip; i + 1 < want.size(); i += 2)
      ASSERT_EQ(uniform(u), (static_cast<double>(((static_cast<uint64_t>(want[i]) << 32) | want[i + 1]) >> 11) + 0.5) / 9007199254740992.0)
          << skip << " " << i;
  }
}

TEST(RandomStream, GammaFromItsConstantsIsTheMethodsDrawForDraw) {
  for (double shape : {0.3, 0.5, 0.99, 1.0, 1.5, 2.5, 7.0, 40.5}) {
    RandomStream a = random_stream(3, 1, 2, Purpose::filter), b = a, c = a;
    const GammaLaw law = gamma_law(shape), half = gamma_law(0.5 * (2 * shape));
    for (int i = 0; i < 2000; ++i) {
      const double want = gamma_in_full(b, shape);
      ASSERT_EQ(gamma(a, law), want) << shape << " draw " << i;
      ASSERT_EQ(chi_square(c, half), 2.0 * want) << shape << " draw " << i;
    }
    // the streams stand at the same word and spare normal after the draws
    for (int i = 0; i < 3; ++i) {
      const double x = normal(b);
      EXPECT_EQ(normal(a), x) << shape;
      EXPECT_EQ(normal(c), x) << shape;
    }
  }
}
