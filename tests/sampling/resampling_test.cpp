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

TEST_F(ResamplingTest, VectorFormGivesTheScansIndexForEveryUniform) {
  // The vector form narrows each search by buckets over the total weight;
  // every index must still be the scan's. Weights with ties, zeros, a
  // dominant weight, totals far from 1 (tiny, huge, negative first weight),
  // unordered ones, and many random weights; uniforms at, next to and
  // between the cumulative weights and the bucket edges, beyond the total,
  // infinite and NaN.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> uniform;
  std::vector<std::vector<double>> rows = {
      {0.2, 0.3, 0.5},
      {0.25, 0.25, 0.25, 0.25},
      {0, 0, 0.5, 0, 0, 0.5, 0},
      {0, 0, 0},
      {1},
      {1e-300, 1e-300, 3e-300},
      {4e-320, 1e-320},
      {1e300, 1e300, 1e300},
      {-0.5, 0.75, 0.75},
      {0.3, nan, 0.2},
      {0.3, inf, 0.2},
  };
  std::vector<double> dominant(1000, 1e-6);
  dominant[617] = 1.0;
  rows.push_back(dominant);
  std::vector<double> spread(4000);
  for (double& w : spread) w = uniform(rng) < 0.3 ? 0.0 : uniform(rng);
  rows.push_back(spread);
  for (const auto& w : rows) {
    const int32_T N = static_cast<int32_T>(w.size());
    std::vector<double> us = {-1.0, 0.0, -0.0, nan, inf, -inf, 2.0, 1e300};
    double c = 0, total = 0;
    for (int32_T j = 0; j < N; ++j) total = j == 0 ? w[0] : total + w[static_cast<size_t>(j)];
    for (int32_T j = 0; j < N; ++j) {
      c = j == 0 ? w[0] : c + w[static_cast<size_t>(j)];
      for (double u : {c, std::nextafter(c, -inf), std::nextafter(c, inf)}) us.push_back(u);
      const double edge = total * j / N;  // where a bucket of N over the total starts
      for (double u : {edge, std::nextafter(edge, -inf), std::nextafter(edge, inf)}) us.push_back(u);
    }
    for (int k = 0; k < 200; ++k) us.push_back(uniform(rng) * (total > 0 && total < inf ? total : 1.0));
    RealArray col(stack(), 1), row(stack(), 2), uu(stack(), 1), indx(stack(), 1);
    set(col, {N}, w);
    set(row, {1, N}, w);
    set(uu, {static_cast<int32_T>(us.size())}, us);
    ResampleWork work(stack());
    multinomial_resampling(stack(), col, uu, indx, work);
    ASSERT_EQ(numel(indx.get()), static_cast<int32_T>(us.size()));
    for (size_t k = 0; k < us.size(); ++k)
      EXPECT_EQ(indx->data[k], scan_multinomial_resampling(stack(), row, us[k], work))
          << "u = " << us[k] << ", " << N << " weights";
  }
}
