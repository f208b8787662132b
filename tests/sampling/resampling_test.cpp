#include <cmath>
#include <limits>
#include <random>

#include "sampling/multinomial_resampling.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class ResamplingTest : public LeakCheckedTest {};

namespace {
real_T draw_one(const std::vector<double>& w, real_T u) {
  RealArray row(stack(), 2);
  set(row, {1, static_cast<int32_T>(w.size())}, w);
  ResampleWork work(stack());
  return b_multinomial_resampling(stack(), row, u, work);
}
}  // namespace

TEST_F(ResamplingTest, ScalarDrawFollowsStrictCumulativeComparison) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<double> w;
    double u, expected;
  } cases[] = {
      {{0.2, 0.3, 0.5}, 0.0, 1},   {{0.2, 0.3, 0.5}, 0.2, 2},   {{0.2, 0.3, 0.5}, 0.49, 2},
      {{0.2, 0.3, 0.5}, 0.5, 3},   {{0.2, 0.3, 0.5}, 0.999, 3}, {{0.2, 0.3, 0.5}, 1.0, 4},
      {{0, 1}, 0.0, 2},            {{0, 1}, 0.999, 2},          {{}, 0.5, 1},
      {{}, 7.0, 1},                {{0.2, nan, 0.5}, 0.1, 1},   {{0.2, nan, 0.5}, 0.3, 4},
      {{0.5, 0.5}, nan, 3},        {{0.5, 0.5}, -1.0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(draw_one(c.w, c.u), c.expected) << "u = " << c.u;
}

TEST_F(ResamplingTest, TotalJustBelowOneRefusesThatUniform) {
  // 0.2 + 0.7 + 0.1 rounds to 0.9999999999999999 when summed in this order.
  const double below = std::nextafter(1.0, 0.0);
  std::vector<double> w = {0.2, 0.7, 0.1};
  ASSERT_EQ((0.2 + 0.7) + 0.1, below);
  EXPECT_EQ(draw_one(w, below), 4.0);
}

TEST_F(ResamplingTest, VectorFormResolvesUniformsInOrder) {
  RealArray w(stack(), 1), uu(stack(), 1), indx(stack(), 1);
  set(w, {2}, {0.5, 0.5});
  set(uu, {3}, {0.7, 0.1, 1.0});
  ResampleWork work(stack());
  multinomial_resampling(stack(), w, uu, indx, work);
  EXPECT_EQ(values(indx), (std::vector<double>{2, 1, 3}));
  EXPECT_EQ(indx->size[0], 3);
}

TEST_F(ResamplingTest, InterruptDuringScanEndsTheDraw) {
  RealArray w(stack(), 1), uu(stack(), 1), indx(stack(), 1);
  set(w, {4}, {0.25, 0.25, 0.25, 0.25});
  set(uu, {1}, {0.9});
  ResampleWork work(stack());
  standalone::interrupt_after(1);
  EXPECT_THROW(multinomial_resampling(stack(), w, uu, indx, work), ariw::Interrupt);
}

TEST_F(ResamplingTest, BinarySearchGivesTheScansIndex) {
  // Weights with ties and zeros (ordered cumulative weights: binary search),
  // and with NaN or negative entries (unordered: the scan); uniforms at,
  // just below and just above every cumulative weight, beyond the total,
  // negative and NaN.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const std::vector<std::vector<double>> rows = {
      {0.2, 0.3, 0.5},
      {0.25, 0.25, 0.25, 0.25},
      {0, 0, 0.5, 0, 0, 0.5, 0},
      {0, 0, 0},
      {1},
      {0.1, 0.2, 0.3, 0.1, 0.2, 0.1, 1e-300, 0, 0.7},
      {0.2, nan, 0.5, 0.3},
      {nan, 1},
      {0.5, -0.25, 0.5},
      {0.3, inf, 0.2},
      {inf, -inf},
  };
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> uniform;
  for (const auto& w : rows) {
    RealArray row(stack(), 2);
    set(row, {1, static_cast<int32_T>(w.size())}, w);
    std::vector<double> us = {-1.0, 0.0, -0.0, nan, inf, -inf, 2.0};
    double c = 0;
    for (size_t j = 0; j < w.size(); ++j) {
      c = j == 0 ? w[0] : c + w[j];
      for (double u : {c, std::nextafter(c, -inf), std::nextafter(c, inf)}) us.push_back(u);
    }
    for (int k = 0; k < 50; ++k) us.push_back(uniform(rng));
    ResampleWork work(stack());
    for (double u : us)
      EXPECT_EQ(b_multinomial_resampling(stack(), row, u, work), scan_multinomial_resampling(stack(), row, u, work))
          << "u = " << u << ", " << w.size() << " weights";
  }
}
