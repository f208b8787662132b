// The estimator filter's lanes (four, and eight where the processor has
// AVX-512) against its scalar path, bit for bit: the logarithm and the
// exponential on the lanes over sweeps of their whole ranges and their edge
// values, and whole filter runs (conditional and not, with and without the
// B correction, then the backward or lineage draw) over random cases of
// every order 1 to 12 and particle counts that are not multiples of four
// or eight, at scales that reach the scalar code's rare branches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "estimation/filter.h"
#include "estimation/filter_lanes.h"
#include "estimation/random_stream.h"
#include "estimation/scalar_math.h"

using namespace ariw::estimation;

namespace {

bool same_bits(const double* a, const double* b, size_t count) { return std::memcmp(a, b, count * sizeof(double)) == 0; }

bool same_stream(const RandomStream& a, const RandomStream& b) {
  return std::memcmp(a.key, b.key, sizeof a.key) == 0 && std::memcmp(a.ctr, b.ctr, sizeof a.ctr) == 0 &&
         std::memcmp(a.word, b.word, sizeof a.word) == 0 && a.used == b.used && a.has_spare == b.has_spare &&
         (!a.has_spare || same_bits(&a.spare_normal, &b.spare_normal, 1));
}

// Everything a run leaves for its callers.
struct FilterRun {
  double loglik;
  bool drawn;
  std::vector<double> sigma, logw, logdet_psi, ess, path;
  std::vector<double> last_weights;  // the last draw's log weights and cumulative weights
  std::vector<int32_t> ancestor;
  RandomStream rs;
};

// With groups of `width` lanes (0: the scalar path).
FilterRun filter_run(int width, const Data& data, const Params& P, const Prior& pr, int32_t N, const double* reference,
        uint32_t iteration) {
  set_filter_lanes(width);
  FilterWork w;
  filter_reserve(w, data.n, data.T, N);
  FilterRun r;
  r.rs = random_stream(11, 3, iteration, Purpose::filter);
  r.loglik = run_filter(data, P, pr, w, r.rs, reference);
  r.drawn = false;
  r.path.assign(static_cast<size_t>(data.n) * data.n * data.T, 0.0);
  if (std::isfinite(r.loglik)) {
    if (reference)
      r.drawn = backward_draw(P, w, r.rs, r.path.data());
    else
      lineage_draw(w, r.rs, r.path.data());
    r.last_weights.assign(w.lv.begin(), w.lv.begin() + N);
    r.last_weights.insert(r.last_weights.end(), w.cumw.begin(), w.cumw.begin() + N);
    r.sigma = w.sigma;
    r.logw = w.logw;
    r.ess = w.ess;
    r.ancestor = w.ancestor;
    // log |Psi| exists from the second time on
    r.logdet_psi.assign(w.logdet_psi.begin() + N, w.logdet_psi.end());
  }
  set_filter_lanes(-1);
  return r;
}

// The widths this processor runs besides the scalar path.
std::vector<int> lane_widths() {
  set_filter_lanes(-1);
  const int widest = filter_lanes_width();
  if (widest == 8) return {4, 8};
  if (widest == 4) return {4};
  return {};
}

// How many arguments (x padded with fill to whole groups of `width`) the
// lanes' function maps to other bits than the scalar one (NaN matches any
// NaN); the first five are reported.
int64_t lane_differences(std::vector<double> x, double fill, int width,
                         void (*on_lanes)(int, const double*, double*), double (*scalar)(double), const char* name) {
  while (x.size() % width) x.push_back(fill);
  int64_t differ = 0;
  for (size_t i = 0; i < x.size(); i += width) {
    double out[kMaxFilterLanes];
    on_lanes(width, &x[i], out);
    for (int l = 0; l < width; ++l) {
      const double want = scalar(x[i + l]);
      if (!same_bits(&out[l], &want, 1) && !(std::isnan(out[l]) && std::isnan(want))) {
        if (differ < 5)
          ADD_FAILURE() << name << " on " << width << " lanes (" << x[i + l] << "): lanes " << out[l] << ", scalar "
                        << want;
        ++differ;
      }
    }
  }
  return differ;
}

}  // namespace

TEST(FilterLanes, LogarithmOnTheLanesHasTheScalarBits) {
  if (!filter_lanes_enabled(1)) GTEST_SKIP() << "no AVX2 here";
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> x = {0.0,  -0.0, 1.0, -1.0, inf, -inf, nan, std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::min(), std::numeric_limits<double>::max(), 2.0, 0.5,
                           std::sqrt(2.0), std::sqrt(0.5), 1.0 + 0x1p-21, 1.0 - 0x1p-22, 1.0 + 0x1p-19};
  RandomStream s = random_stream(21, 1, 1, Purpose::path);
  for (int i = 0; i < 1000000; ++i) {
    const int e = static_cast<int>(uniform(s) * 2100) - 1075;  // subnormal to near the largest
    double v = std::ldexp(1.0 + uniform(s), e);
    if (i % 8 == 1) v = 1.0 + (uniform(s) - 0.5) * 0x1p-17;  // near 1, across the short series' edge
    if (i % 8 == 2) v = std::ldexp(1.0, e) * (1.0 + (uniform(s) - 0.5) * 0x1p-18);
    if (i % 16 == 3) v = -v;
    x.push_back(v);
  }
  for (int width : lane_widths()) EXPECT_EQ(lane_differences(x, 3.0, width, xlog_lanes_of, xlog, "xlog"), 0);
}

TEST(FilterLanes, ExponentialOnTheLanesHasTheScalarBits) {
  if (!filter_lanes_enabled(1)) GTEST_SKIP() << "no AVX2 here";
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double ln2 = 0.6931471805599453;
  // the edges of each branch: zero, 2^-28, ln2/2, 1.5 ln2, the subnormal
  // results below -708.4, the overflow and underflow thresholds
  std::vector<double> x = {0.0, -0.0, inf, -inf, nan, 0x1p-28, -0x1p-28, 0.5 * ln2, -0.5 * ln2, 1.5 * ln2,
                           -1.5 * ln2, -708.39, -708.40, -745.13, -745.14, 709.78, 709.79, 1e300, -1e300};
  for (double e : std::vector<double>(x)) {
    x.push_back(std::nextafter(e, inf));
    x.push_back(std::nextafter(e, -inf));
  }
  RandomStream s = random_stream(22, 1, 1, Purpose::path);
  for (int i = 0; i < 1000000; ++i) {
    double v = -750.0 + 1462.0 * uniform(s);
    if (i % 4 == 1) v = (uniform(s) - 0.5) * 4.0;  // densely over the reductions near 0
    if (i % 8 == 2) v = std::ldexp(uniform(s) - 0.5, -static_cast<int>(uniform(s) * 40));
    x.push_back(v);
  }
  for (int width : lane_widths()) EXPECT_EQ(lane_differences(x, 1.0, width, xexp_lanes_of, xexp, "xexp"), 0);
}

TEST(FilterLanes, PolarScalesOnTheLanesHaveTheScalarBits) {
  if (!filter_lanes_enabled(1)) GTEST_SKIP() << "no AVX2 here";
  // The squared radii the polar method accepts, (0, 1): a sweep, the ends
  // (where the logarithm takes its short series near 1) and the smallest.
  std::vector<double> q;
  RandomStream rs = random_stream(5, 1, 2, Purpose::filter);
  for (int i = 0; i < 20000; ++i) q.push_back(uniform(rs));
  for (int k = 1; k <= 64; ++k) {
    q.push_back(1.0 - k * 0x1p-53);
    q.push_back(1.0 - k * 0x1p-22);
    q.push_back(std::ldexp(1.0 + k * 0x1p-7, -k * 16));
  }
  q.push_back(std::numeric_limits<double>::denorm_min());
  q.push_back(std::numeric_limits<double>::min());
  q.push_back(0.5);
  for (int width : lane_widths()) {
    set_filter_lanes(width);
    for (size_t count : {q.size(), q.size() - 1, size_t{3}}) {  // whole groups and a part
      std::vector<double> scale(count);
      polar_scales(q.data(), static_cast<int32_t>(count), scale.data());
      int64_t differ = 0;
      for (size_t i = 0; i < count; ++i) {
        const double want = polar_scale(q[i]);
        if (!same_bits(&scale[i], &want, 1) && differ++ < 5)
          ADD_FAILURE() << "polar_scale on " << width << " lanes (" << q[i] << "): " << scale[i] << ", scalar " << want;
      }
      EXPECT_EQ(differ, 0) << width << " lanes, " << count << " arguments";
    }
  }
  set_filter_lanes(-1);
}

TEST(FilterLanes, FilterRunsHaveTheScalarPathsBits) {
  if (!filter_lanes_enabled(1)) GTEST_SKIP() << "no AVX2 here";
  RandomStream s = random_stream(5, 7, 1, Purpose::start);
  const int32_t counts[] = {1, 2, 3, 5, 6, 7, 9, 14, 31};  // none a multiple of four
  int32_t cases = 0, finite = 0;
  for (int32_t n = 1; n <= kFilterLanesMaxOrder; ++n)
    for (int32_t c = 0; c < 12; ++c) {
      const int32_t N = counts[(n + c) % 9], T = 2 + c % 4, p = 1, k = 1 + p + n;
      const bool with_b = c % 2 == 0, conditional = c % 3 != 0;
      // one case in four at extreme scales: log-determinants beyond the
      // single logarithm's range, weights that underflow
      const double scale = c % 4 == 3 ? std::ldexp(1.0, static_cast<int>(uniform(s) * 1200) - 600) : 1.0;
      std::vector<double> y(T * n), x(T * p);
      for (double& v : y) v = 3.0 * (uniform(s) - 0.5) * std::sqrt(scale);
      for (double& v : x) v = uniform(s) - 0.5;
      Prior pr;
      pr.V0.assign(n * n, 0.0);
      pr.nu0 = n + 2 + 4 * uniform(s);
      Params P;
      P.a.resize(n);
      P.C.assign(n * n, 0.0);
      for (int32_t i = 0; i < n; ++i) {
        P.a[i] = 0.2 + 0.75 * uniform(s);
        pr.V0[i + i * n] = (1.0 + uniform(s)) * scale;
        P.C[i + i * n] = (0.1 + uniform(s)) * scale;
        for (int32_t j = 0; j < i; ++j) {
          pr.V0[i + j * n] = pr.V0[j + i * n] = 0.3 * (uniform(s) - 0.5) * scale / n;
          P.C[i + j * n] = P.C[j + i * n] = 0.1 * (uniform(s) - 0.5) * scale / n;
        }
      }
      P.nu = n + 1.5 + 20 * uniform(s);
      P.G.assign(n * k, 0.0);
      for (int32_t q = 0; q < n * (1 + p); ++q) P.G[q] = 0.3 * (uniform(s) - 0.5);
      if (with_b)
        for (int32_t q = 0; q < n * n; ++q) P.G[n * (1 + p) + q] = 0.2 * (uniform(s) - 0.5);
      std::vector<double> ref(static_cast<size_t>(n) * n * T);
      for (int32_t t = 0; t < T; ++t)
        for (int32_t i = 0; i < n; ++i)
          for (int32_t j = 0; j < n; ++j) ref[n * n * t + i + j * n] = (i == j ? 1.0 + uniform(s) : 0.1 / n) * scale;
      Data data{n, T, p, k, y.data(), x.data()};
      const double* reference = conditional ? ref.data() : nullptr;
      const FilterRun b = filter_run(0, data, P, pr, N, reference, c + 1);
      ++cases;
      if (std::isfinite(b.loglik)) ++finite;
      for (int width : lane_widths()) {
        const FilterRun a = filter_run(width, data, P, pr, N, reference, c + 1);
        const std::string what = "n = " + std::to_string(n) + ", N = " + std::to_string(N) + ", case " +
                                 std::to_string(c) + ", " + std::to_string(width) + " lanes";
        EXPECT_TRUE(same_bits(&a.loglik, &b.loglik, 1)) << what << ": " << a.loglik << " vs " << b.loglik;
        EXPECT_TRUE(same_stream(a.rs, b.rs)) << what;
        if (!std::isfinite(b.loglik)) continue;
        EXPECT_TRUE(same_bits(a.sigma.data(), b.sigma.data(), b.sigma.size())) << what;
        EXPECT_TRUE(same_bits(a.logw.data(), b.logw.data(), b.logw.size())) << what;
        EXPECT_TRUE(same_bits(a.logdet_psi.data(), b.logdet_psi.data(), b.logdet_psi.size())) << what;
        EXPECT_TRUE(same_bits(a.ess.data(), b.ess.data(), b.ess.size())) << what;
        EXPECT_EQ(a.ancestor, b.ancestor) << what;
        EXPECT_EQ(a.drawn, b.drawn) << what;
        EXPECT_TRUE(same_bits(a.path.data(), b.path.data(), b.path.size())) << what;
        EXPECT_TRUE(same_bits(a.last_weights.data(), b.last_weights.data(), b.last_weights.size())) << what;
      }
    }
  // most runs end with a likelihood (the comparison covers the whole run)
  EXPECT_GT(finite, cases * 2 / 3);
}
