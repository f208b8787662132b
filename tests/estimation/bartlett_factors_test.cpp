// A group's Bartlett factors (draw_bartlett_factors) against the same
// number of draw_bartlett_factor calls in turn, bit for bit, with the
// stream left in the same state: every order 1 to 12, groups of 1 to 8,
// on the scalar path and on every width of lanes the processor serves,
// from streams that start fresh, mid-buffer, with a spare normal pending
// or at an odd word, at degrees of freedom where the chi-squares' first
// trials are often rejected (the group then restarts after the rejected
// factor) and below the whole shapes (one factor at a time throughout).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "estimation/bartlett_factors.h"
#include "estimation/filter_lanes.h"
#include "estimation/random_stream.h"

using namespace ariw::estimation;

namespace {

bool same_stream(const RandomStream& a, const RandomStream& b) {
  return std::memcmp(a.key, b.key, sizeof a.key) == 0 && std::memcmp(a.ctr, b.ctr, sizeof a.ctr) == 0 &&
         std::memcmp(a.word, b.word, sizeof a.word) == 0 && std::memcmp(a.unit, b.unit, sizeof a.unit) == 0 &&
         a.used == b.used && a.has_spare == b.has_spare &&
         std::memcmp(&a.spare_normal, &b.spare_normal, sizeof a.spare_normal) == 0;
}

std::vector<int> widths() {
  set_filter_lanes(-1);
  const int widest = filter_lanes_width();
  if (widest == 8) return {0, 4, 8};
  if (widest == 4) return {0, 4};
  return {0};
}

// How a case's stream is placed before the group.
enum class Start { fresh, advanced, spare_pending, odd_word };

RandomStream stream_at(Start start, uint32_t sub) {
  RandomStream rs = random_stream(7, 2, 40 + sub, Purpose::filter, sub);
  switch (start) {
    case Start::fresh:
      break;
    case Start::advanced:
      for (uint32_t i = 0; i < 3 + sub % 29; ++i) uniform(rs);
      break;
    case Start::spare_pending:
      for (uint32_t i = 0; i < sub % 17; ++i) uniform(rs);
      normal(rs);
      break;
    case Start::odd_word:
      for (uint32_t i = 0; i < 1 + 2 * (sub % 11); ++i) next_word(rs);
      break;
  }
  return rs;
}

}  // namespace

TEST(BartlettFactors, AGroupHasTheBitsAndStreamOfItsFactorsInTurn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Start starts[] = {Start::fresh, Start::advanced, Start::spare_pending, Start::odd_word};
  const int32_t counts[] = {1, 3, 4, 5, 8};
  int64_t cases = 0, groups_restarted = 0;
  for (int width : widths()) {
    set_filter_lanes(width);
    for (int32_t n = 1; n <= kFilterLanesMaxOrder; ++n) {
      // d - n + 1 is twice the smallest shape: 2 (shape 1: first trials
      // rejected most often), 2.5, 12, 40; and 1.5 (below the whole shapes).
      const double dofs[] = {n + 1.0, n + 1.5, n + 11.0, n + 39.0, n + 0.5};
      for (double d : dofs) {
        std::vector<GammaLaw> laws(n);
        bartlett_laws(d, n, laws.data());
        for (Start start : starts)
          for (int32_t count : counts) {
            const uint32_t sub = static_cast<uint32_t>(cases % 1000);
            RandomStream one = stream_at(start, sub), group = one;
            const size_t nn = static_cast<size_t>(n) * n;
            std::vector<double> z_one(nn * count, nan), z_group(nn * count, nan);
            std::vector<double*> Z(count);
            for (int32_t l = 0; l < count; ++l) {
              draw_bartlett_factor(laws.data(), n, one, z_one.data() + nn * l);
              Z[l] = z_group.data() + nn * l;
            }
            draw_bartlett_factors(laws.data(), n, count, group, Z.data());
            ++cases;
            EXPECT_EQ(std::memcmp(z_one.data(), z_group.data(), nn * count * sizeof(double)), 0)
                << "width " << width << ", n = " << n << ", d = " << d << ", count " << count << ", start "
                << static_cast<int>(start);
            EXPECT_TRUE(same_stream(one, group)) << "width " << width << ", n = " << n << ", d = " << d << ", count "
                                                 << count << ", start " << static_cast<int>(start);
            // Whether some chi-square of the group needed a second trial:
            // the factors then used other words than first trials alone.
            if (d - n + 1 < 2.0) continue;
            RandomStream probe = stream_at(start, sub);
            for (int32_t l = 0; l < count; ++l)
              for (int32_t j = 0; j < n; ++j) {
                normal(probe);
                uniform(probe);
                for (int32_t i = j + 1; i < n; ++i) normal(probe);
              }
            if (!same_stream(probe, one)) ++groups_restarted;
          }
      }
    }
  }
  set_filter_lanes(-1);
  // The restart after a rejected first trial is exercised, and not in
  // every group.
  EXPECT_GT(groups_restarted, 50);
  EXPECT_LT(groups_restarted, cases / 2);
}
