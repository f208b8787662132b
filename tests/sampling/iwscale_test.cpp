// The diagonal form of the transition scale against the two general
// products, bit for bit, and the test that chooses it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "linalg/mtimes.h"
#include "sampling/iwscale.h"
#include "support/test_support.h"

using namespace ariw;

namespace {

struct Lcg {
  uint64_t s;
  double uniform() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(s >> 11) * (1.0 / 9007199254740992.0);
  }
  // Mostly moderate values of either sign, with exact zeros of both signs.
  double entry() {
    const double u = uniform();
    if (u < 0.08) return 0.0;
    if (u < 0.16) return -0.0;
    return (uniform() - 0.5) * std::ldexp(1.0, static_cast<int>(uniform() * 40) - 20);
  }
};

bool same_bits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(double) * a.size()) == 0;
}

struct Scales {
  std::vector<double> general, diagonal;
  bool diagonal_ok;
};

Scales both(int32_T n, const std::vector<double>& A, const std::vector<double>& C, double nu,
            const std::vector<double>& Sigma) {
  const size_t nn = static_cast<size_t>(n) * n;
  std::vector<double> At(nn), AS(nn), P(nn);
  Scales s{std::vector<double>(nn), std::vector<double>(nn), false};
  transpose(n, n, A.data(), At.data());
  iwscale(n, A.data(), At.data(), C.data(), nu, Sigma.data(), AS.data(), P.data(), s.general.data());
  s.diagonal_ok = iwscale_diagonal(n, A.data(), C.data(), nu, Sigma.data(), AS.data(), s.diagonal.data());
  return s;
}

std::vector<double> diagonal_matrix(int32_T n, Lcg& r) {
  std::vector<double> A(static_cast<size_t>(n) * n, 0.0);
  for (int32_T i = 0; i < n; ++i)
    for (int32_T j = 0; j < n; ++j) A[static_cast<size_t>(i + n * j)] = i == j ? r.entry() : (r.uniform() < 0.5 ? -0.0 : 0.0);
  return A;
}

}  // namespace

TEST(IwscaleTest, DiagonalFormHasTheBitsOfTheGeneralProducts) {
  // Every order the sampler's loops serve and one beyond, signed zeros in A
  // and Sigma, entries over forty binary orders of magnitude.
  Lcg r{5};
  for (int32_T n = 1; n <= 13; ++n)
    for (int rep = 0; rep < 200; ++rep) {
      const size_t nn = static_cast<size_t>(n) * n;
      std::vector<double> A = diagonal_matrix(n, r), C(nn), Sigma(nn);
      for (auto& c : C) c = r.entry();
      for (auto& s : Sigma) s = r.entry();
      const Scales s = both(n, A, C, 3.0 + 20 * r.uniform(), Sigma);
      ASSERT_TRUE(s.diagonal_ok) << "n = " << n;
      ASSERT_TRUE(same_bits(s.general, s.diagonal)) << "n = " << n << ", case " << rep;
    }
}

TEST(IwscaleTest, DiagonalFormDeclinesWhereTheProductsMeetInfinity) {
  // An Inf or NaN in Sigma, or A*Sigma overflowing, makes the general
  // products meet 0*Inf: the diagonal form declines, and the chosen form
  // still gives the general bits (NaN payloads included).
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const int32_T n = 3;
  const std::vector<double> A = {0.5, 0, 0, 0, 2.0, 0, 0, 0, 1e300}, C(9, 0.25);
  const std::vector<std::vector<double>> sigmas = {
      {1, 0, 0, 0, inf, 0, 0, 0, 1}, {1, nan, 0, nan, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0, 1e10}};
  for (const auto& Sigma : sigmas) {
    const Scales s = both(n, A, C, 9.0, Sigma);
    EXPECT_FALSE(s.diagonal_ok);
    std::vector<double> At(9), AS(9), P(9), chosen(9);
    transpose(n, n, A.data(), At.data());
    iwscale(n, A.data(), At.data(), C.data(), 9.0, Sigma.data(), AS.data(), P.data(), chosen.data(), true);
    EXPECT_TRUE(same_bits(chosen, s.general));
  }
  // A finite product that overflows only in the second step is still exact.
  const std::vector<double> big = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // (A*Sigma*A')(3,3) = 1e600
  const Scales s = both(n, A, C, 9.0, big);
  EXPECT_TRUE(s.diagonal_ok);
  EXPECT_TRUE(same_bits(s.general, s.diagonal));
}

TEST(IwscaleTest, FiniteDiagonalAcceptsOnlyFiniteDiagonalMatrices) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Row {
    std::vector<double> A;
    bool diagonal;
  };
  const std::vector<Row> table = {
      {{0.5, 0, 0, 0.7}, true},       {{0.5, -0.0, 0.0, -3}, true},  {{0, 0, 0, 0}, true},
      {{0.5, 1e-300, 0, 0.7}, false}, {{0.5, 0, nan, 0.7}, false},   {{inf, 0, 0, 0.7}, false},
      {{0.5, 0, 0, nan}, false},
  };
  for (const Row& row : table) EXPECT_EQ(finite_diagonal(2, row.A.data()), row.diagonal);
  EXPECT_TRUE(finite_diagonal(1, std::vector<double>{-2.0}.data()));
}
