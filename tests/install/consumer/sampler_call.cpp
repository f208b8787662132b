// A program of somebody else's, built against an installed ariw: one
// particle Gibbs update on the standalone host (n = 2, N = 4 particles,
// T = 3 times, variates from a fixed generator). It prints the results in
// full precision and fails unless they are sane (every state symmetric with
// a positive diagonal and its stored inverse, effective sample sizes in
// 1..N) and every block of the standalone allocator has been released.
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "binding/emlrt_standalone.h"
#include "sampler/pgibbs.h"

namespace {

void fill(const emlrtStack* sp, emxArray_real_T* a, std::initializer_list<int32_T> extents,
          const std::vector<double>& values) {
  ariw::resize(sp, a, extents);
  for (size_t k = 0; k < values.size(); ++k) a->data[k] = values[k];
}

int check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "FAIL: %s\n", what);
  return ok ? 0 : 1;
}

}  // namespace

int main() {
  const int32_T n = 2, N = 4, T = 3;
  const double nu = 8.0;
  const emlrtStack st{nullptr, nullptr, nullptr};
  std::mt19937_64 rng(42);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  int failures = 0;
  {
    using ariw::RealArray;
    RealArray p_sm0(&st, 3), yt(&st, 2), xt(&st, 2), A(&st, 2), C(&st, 2), mu(&st, 2), PHI(&st, 2), B(&st, 2),
        V0inv(&st, 2), c2r(&st, 3), snr(&st, 3), uu(&st, 2), uu0(&st, 2);
    RealArray p_sm(&st, 3), p_sminv(&st, 3), p_neff(&st, 1);
    std::vector<double> path, y, c, z, u, u0;
    for (int32_T t = 0; t < T; ++t) path.insert(path.end(), {1.0 + 0.1 * t, 0.2, 0.2, 1.5});
    fill(&st, p_sm0, {n, n, T}, path);
    for (int32_T k = 0; k < T * n; ++k) y.push_back(normal(rng));
    fill(&st, yt, {T, n}, y);
    fill(&st, xt, {T, 1}, std::vector<double>(T, 1.0));
    fill(&st, A, {n, n}, {0.5, 0.0, 0.0, 0.5});
    fill(&st, C, {n, n}, {0.5, 0.1, 0.1, 0.5});
    fill(&st, mu, {n, 1}, {0.1, -0.1});
    fill(&st, PHI, {n, 1}, {0.2, 0.3});
    fill(&st, B, {n, n}, {0.1, 0.0, 0.0, 0.1});
    fill(&st, V0inv, {n, n}, {nu - n - 1, 0.0, 0.0, nu - n - 1});
    for (int32_T k = 0; k < N * T; ++k)
      for (int32_T r = 0; r < n; ++r) {
        std::chi_squared_distribution<double> chi(nu - r);
        c.push_back(chi(rng));
      }
    fill(&st, c2r, {n, N, T}, c);
    for (int32_T k = 0; k < N * T; ++k) z.push_back(normal(rng));
    fill(&st, snr, {1, N, T}, z);
    for (int32_T k = 0; k < N * T; ++k) u.push_back(uniform(rng));
    fill(&st, uu, {N, T}, u);
    for (int32_T k = 0; k < T; ++k) u0.push_back(uniform(rng));
    fill(&st, uu0, {T, 1}, u0);

    const ariw::SamplerInputs in{p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0};
    try {
      ariw::pgibbs_update(&st, in, ariw::MuCheckOrder::AfterProduct, p_sm, p_sminv, p_neff);
    } catch (const ariw::Error& e) {
      std::fprintf(stderr, "FAIL: %s: %s\n", e.identifier.c_str(), e.message.c_str());
      return 1;
    }
    for (int32_T t = 0; t < T; ++t) {
      const double* s = p_sm->data + 4 * t;
      const double* si = p_sminv->data + 4 * t;
      std::printf("t=%d Sigma=[%.17g %.17g; %.17g %.17g] neff=%.17g\n", t + 1, s[0], s[2], s[1], s[3],
                  p_neff->data[t]);
      failures += check(s[1] == s[2] && s[0] > 0 && s[3] > 0, "state symmetric with a positive diagonal");
      // Sigma * Sigma^-1 = I up to rounding.
      const double i00 = s[0] * si[0] + s[2] * si[1], i01 = s[0] * si[2] + s[2] * si[3];
      failures += check(std::fabs(i00 - 1.0) < 1e-12 && std::fabs(i01) < 1e-12, "stored inverse");
      failures += check(p_neff->data[t] >= 1.0 - 1e-12 && p_neff->data[t] <= N + 1e-12, "effective sample size");
    }
  }
  failures += check(ariw::standalone::live_blocks() == 0, "every block released");
  return failures == 0 ? 0 : 1;
}
