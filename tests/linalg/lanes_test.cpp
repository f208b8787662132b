// The four-lane (AVX2) and eight-lane (AVX-512) kernels against the scalar
// small-order kernels, bit for bit, at every order they serve: random matrices of either sign over many binary
// orders, with exact zeros of both signs, ties in magnitude (the first
// largest is the pivot), zero pivots and NaN or Inf entries.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "linalg/chol.h"
#include "linalg/det.h"
#include "linalg/lanes.h"
#include "linalg/mtimes.h"
#include "linalg/pdinv.h"
#include "support/test_support.h"

using namespace ariw;
using namespace ariw::testing;

namespace {

struct Lcg {
  uint64_t s;
  double uniform() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
  }
};

// Kind 0: general; 1: entries from {-2, -1, -0, 0, 1, 2} (ties and zero
// pivots); 2: symmetric positive definite (M*M' + n*I); 3: as 2 with one
// entry spoilt (NaN, Inf, or a negative diagonal).
std::vector<double> matrix(int32_T n, int kind, Lcg& r) {
  const int32_T nn = n * n;
  std::vector<double> a(static_cast<size_t>(nn));
  if (kind == 1) {
    const double v[] = {-2, -1, -0.0, 0, 1, 2};
    for (auto& x : a) x = v[static_cast<int>(r.uniform() * 6)];
    return a;
  }
  for (auto& x : a) x = (r.uniform() - 0.5) * std::ldexp(1.0, static_cast<int>(r.uniform() * 20) - 10);
  if (kind == 0) return a;
  std::vector<double> s(static_cast<size_t>(nn), 0.0);
  for (int32_T i = 0; i < n; ++i)
    for (int32_T j = 0; j < n; ++j) {
      double t = i == j ? n : 0.0;
      for (int32_T l = 0; l < n; ++l) t += a[static_cast<size_t>(i + n * l)] * a[static_cast<size_t>(j + n * l)];
      s[static_cast<size_t>(i + n * j)] = t;
    }
  if (kind == 3) {
    const int32_T q = static_cast<int32_T>(r.uniform() * nn);
    const double spoil[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -1.0};
    s[static_cast<size_t>(q)] = spoil[static_cast<int>(r.uniform() * 3)];
    if (r.uniform() < 0.5) s[static_cast<size_t>(q % n) * (n + 1)] = -1.0;
  }
  return s;
}

// The same bits, except that two NaNs match whatever their sign and
// payload: which NaN an operation on two of them returns follows the
// operand order, which a compiler may choose for either of two commutative
// operands (clang without optimisation does, for the four lanes and the
// scalar loop alike, differently). A NaN never reaches a sampler output:
// NaN weights end the call at its next draw.
bool same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

bool same(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (size_t q = 0; q < a.size(); ++q)
    if (!same(a[q], b[q])) return false;
  return true;
}

constexpr int kMaxWidth = lanes8::kWidth;

struct LaneResults {
  double det[kMaxWidth];
  bool chol_bad[kMaxWidth];
  std::vector<double> U[kMaxWidth], inv[kMaxWidth], prod[kMaxWidth];
};

// The kernels of one width (namespace NS, compiled for TARGET) on the
// first kWidth of a and b: a function's instruction set is fixed where it
// is defined, so each width has its own definition, from this one text.
#define ARIW_RUN_LANES(name, NS, TARGET)                                      \
  template <int n>                                                            \
  TARGET void name(const std::vector<double>* a, const std::vector<double>* b, LaneResults& out) { \
    using NS::V;                                                              \
    constexpr int nn = n * n, W = NS::kWidth;                                 \
    V A[nn], B[nn], LU[nn], U[nn], inv[nn], P[nn], scratch[3 * nn];           \
    const real_T* pa[W];                                                      \
    const real_T* pb[W];                                                      \
    for (int l = 0; l < W; ++l) {                                             \
      pa[l] = a[l].data();                                                    \
      pb[l] = b[l].data();                                                    \
    }                                                                         \
    NS::load(nn, pa, A);                                                      \
    NS::load(nn, pb, B);                                                      \
    for (int q = 0; q < nn; ++q) LU[q] = A[q];                                \
    const V d = NS::det<n>(LU);                                               \
    const NS::M bad = NS::cholesky_upper<n>(A, U);                            \
    NS::pdinv<n>(A, inv, scratch, scratch + nn, scratch + 2 * nn);            \
    NS::gemm<n, n, n>(A, B, P);                                               \
    for (int l = 0; l < W; ++l) {                                             \
      out.det[l] = d[l];                                                      \
      out.chol_bad[l] = bad[l] != 0;                                          \
      out.U[l].resize(nn);                                                    \
      out.inv[l].resize(nn);                                                  \
      out.prod[l].resize(nn);                                                 \
      for (int q = 0; q < nn; ++q) {                                          \
        out.U[l][q] = U[q][l];                                                \
        out.inv[l][q] = inv[q][l];                                            \
        out.prod[l][q] = P[q][l];                                             \
      }                                                                       \
    }                                                                         \
  }
ARIW_RUN_LANES(run_lanes4, lanes, ARIW_LANES)
ARIW_RUN_LANES(run_lanes8, lanes8, ARIW_LANES8)
#undef ARIW_RUN_LANES

template <int n>
void check_order(int width, Lcg& r) {
  const int32_T nn = n * n;
  LuWork lu(stack());
  lu.reserve(stack(), n);
  PdinvWork pd(stack());
  pd.reserve(stack(), n);
  for (int rep = 0; rep < 150; ++rep) {
    std::vector<double> a[kMaxWidth], b[kMaxWidth];
    for (int l = 0; l < width; ++l) {
      a[l] = matrix(n, (rep + l) % 4, r);
      b[l] = matrix(n, 0, r);
    }
    LaneResults got;
    if (width == 8)
      run_lanes8<n>(a, b, got);
    else
      run_lanes4<n>(a, b, got);
    for (int l = 0; l < width; ++l) {
      const std::string what = std::to_string(width) + " lanes, order " + std::to_string(n) + ", case " + std::to_string(rep) + ", lane " +
                               std::to_string(l);
      const double d = det(stack(), n, a[l].data(), lu);
      ASSERT_TRUE(same(got.det[l], d)) << "det, " << what << ": " << got.det[l] << " vs " << d;
      std::vector<double> U(static_cast<size_t>(nn)), inv(static_cast<size_t>(nn)), P(static_cast<size_t>(nn));
      const bool ok = raised([&] { cholesky_small(stack(), Triangle::Upper, n, a[l].data(), U.data()); }).empty();
      ASSERT_EQ(got.chol_bad[l], !ok) << "Cholesky failure, " << what;
      if (ok) {
        ASSERT_TRUE(same(U, got.U[l])) << "Cholesky, " << what;
        pdinv(stack(), n, a[l].data(), inv.data(), nullptr, pd);
        ASSERT_TRUE(same(inv, got.inv[l])) << "pdinv, " << what;
      }
      gemm(n, n, n, a[l].data(), b[l].data(), P.data());
      ASSERT_TRUE(same(P, got.prod[l])) << "gemm, " << what;
    }
  }
}

template <int... n>
void check_orders(std::integer_sequence<int, n...>, int width, Lcg& r) {
  (check_order<n + 1>(width, r), ...);
}

}  // namespace

class LanesTest : public LeakCheckedTest {};

TEST_F(LanesTest, EveryLaneHasTheScalarKernelsBits) {
  if (!lanes::lanes_supported()) GTEST_SKIP() << "no AVX2 on this processor";
  Lcg r{11};
  check_orders(std::make_integer_sequence<int, 12>{}, 4, r);
}

TEST_F(LanesTest, EveryLaneOfEightHasTheScalarKernelsBits) {
  if (!lanes8::lanes_supported()) GTEST_SKIP() << "no AVX-512 on this processor";
  Lcg r{12};
  check_orders(std::make_integer_sequence<int, 12>{}, 8, r);
}
