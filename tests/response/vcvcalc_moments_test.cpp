// vcvcalc against two independent routes to the covariance of the elements
// of an inverse-Wishart matrix X with scale S and nu degrees of freedom in
// dimension n:
//  1. closed form from the second moments (von Rosen 1988), with h = nu - n:
//       E[X] = S/(h - 1),
//       E[X_ij X_kl] = ((h - 2) S_ij S_kl + S_ik S_jl + S_il S_kj) / (h (h - 1) (h - 3)),
//     so cov = E[X_ij X_kl] - E[X_ij] E[X_kl];
//  2. Monte Carlo: Bartlett variates through gen_Inuwishinv, stepped by
//     iwstep with the scale iwscale gives; the sample mean must be near
//     C + A*Sigma*A' and the sample covariance of vech(draw) near vcvvol,
//     both within five standard errors estimated from the same draws.
#include <cmath>
#include <random>
#include <vector>

#include "generator/gen_Inuwishinv.h"
#include "sampling/iwscale.h"
#include "response/iwstep.h"
#include "response/vcvcalc.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

class VcvcalcMomentsTest : public LeakCheckedTest {};

namespace {

struct Pos {
  int r, c;
};

std::vector<Pos> half_positions(int n) {
  std::vector<Pos> p;
  for (int j = 0; j < n; ++j)
    for (int i = j; i < n; ++i) p.push_back({i, j});
  return p;
}

}  // namespace

TEST_F(VcvcalcMomentsTest, MatchesSecondMomentsOfTheInverseWishart) {
  const int n = 3;
  RealArray S(stack(), 2), v(stack(), 2);
  set(S, {3, 3}, {4.0, 1.2, -0.7, 1.2, 3.0, 0.4, -0.7, 0.4, 2.5});
  const auto pos = half_positions(n);
  const int m = static_cast<int>(pos.size());
  for (double nu : {8.0, 12.5, 40.0}) {
    vcvcalc(stack(), S, nu, n, v);
    const long double h = nu - n;
    auto s = [&](int r, int c) { return static_cast<long double>(S->data[r + n * c]); };
    for (int a = 0; a < m; ++a)
      for (int b = 0; b < m; ++b) {
        const int i = pos[a].r, j = pos[a].c, k = pos[b].r, l = pos[b].c;
        const long double second =
            ((h - 2) * s(i, j) * s(k, l) + s(i, k) * s(j, l) + s(i, l) * s(k, j)) / (h * (h - 1) * (h - 3));
        const long double cov = second - s(i, j) * s(k, l) / ((h - 1) * (h - 1));
        EXPECT_NEAR(v->data[a + m * b], static_cast<double>(cov), 1e-13 * std::fabs(static_cast<double>(cov)) + 1e-16)
            << "nu " << nu << " (" << a << "," << b << ")";
      }
  }
}

TEST_F(VcvcalcMomentsTest, MatchesMonteCarloDrawsThroughTheGenerator) {
  const int n = 2, m = 3, N = 200000;
  const double nu = 16.0;
  RealArray A(stack(), 2), C(stack(), 2), Sigma(stack(), 2), Sinv(stack(), 2), v(stack(), 2);
  set(A, {2, 2}, {0.6, 0.1, -0.2, 0.5});
  set(C, {2, 2}, {1.0, 0.3, 0.3, 0.8});
  set(Sigma, {2, 2}, {2.0, -0.4, -0.4, 1.5});
  IwscaleWork sw(stack(), A);
  iwscale(stack(), A, C, nu, n, Sigma, Sinv, sw);
  vcvcalc(stack(), Sinv, nu, n, v);

  // Bartlett variates for N inverse-Wishart matrices with identity scale:
  // c2r(r) chi-square with nu - r + 1 degrees of freedom, one normal above.
  RealArray c2r(stack(), 3), snr(stack(), 3), W(stack(), 4);
  resize(stack(), c2r.get(), {n, N, 1});
  resize(stack(), snr.get(), {1, N, 1});
  std::mt19937_64 rng(20240611);
  std::chi_squared_distribution<double> chi1(nu), chi2(nu - 1);
  std::normal_distribution<double> z;
  for (int k = 0; k < N; ++k) {
    c2r->data[2 * k] = chi1(rng);
    c2r->data[2 * k + 1] = chi2(rng);
    snr->data[k] = z(rng);
  }
  gen_Inuwishinv(stack(), c2r, snr, W);

  const auto pos = half_positions(n);
  std::vector<double> draws(static_cast<size_t>(N) * m);
  RealArray out(stack(), 2);
  IwstepWork tw(stack());
  for (int k = 0; k < N; ++k) {
    RealView Wk(W->data + 4 * k, {2, 2});
    iwstep(stack(), Sinv, Wk, out, tw);
    for (int q = 0; q < m; ++q) draws[static_cast<size_t>(k) * m + q] = out->data[pos[q].r + n * pos[q].c];
  }

  // Target mean: C + A*Sigma*A' = Sinv/(nu - n - 1).
  std::vector<double> mean(m, 0.0), target(m);
  for (int q = 0; q < m; ++q) target[q] = Sinv->data[pos[q].r + n * pos[q].c] / (nu - n - 1);
  for (int k = 0; k < N; ++k)
    for (int q = 0; q < m; ++q) mean[q] += draws[static_cast<size_t>(k) * m + q];
  for (int q = 0; q < m; ++q) mean[q] /= N;

  for (int a = 0; a < m; ++a) {
    for (int b = 0; b <= a; ++b) {
      // Sample covariance and the standard error of its mean of products.
      double s = 0, s2 = 0;
      for (int k = 0; k < N; ++k) {
        const double p = (draws[static_cast<size_t>(k) * m + a] - mean[a]) * (draws[static_cast<size_t>(k) * m + b] - mean[b]);
        s += p;
        s2 += p * p;
      }
      const double cov = s / (N - 1), se = std::sqrt((s2 / N - (s / N) * (s / N)) / N);
      EXPECT_NEAR(cov, v->data[a + m * b], 5 * se) << "(" << a << "," << b << ")";
    }
    const double se_mean = std::sqrt(v->data[a + m * a] / N);
    EXPECT_NEAR(mean[a], target[a], 5 * se_mean) << a;
  }
  // C + A*Sigma*A' formed directly, independent of iwscale.
  const double ASA11 = 0.6 * 0.6 * 2.0 + 2 * 0.6 * -0.2 * -0.4 + 0.2 * 0.2 * 1.5;
  EXPECT_NEAR(target[0], 1.0 + ASA11, 1e-12);
}
