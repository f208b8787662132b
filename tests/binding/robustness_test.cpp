// Randomised robustness of the three entries. Each case draws small extents
// (0 to 4 per dimension); half the cases are built like a real call, the
// other half have one or two inputs perturbed (an extent changed, or one
// element or scalar replaced by NaN, an infinity, a negative value, a zero,
// a huge or tiny value, a non-whole or out-of-range count). For every call:
//   - it returns, or raises an ariw::Error with a documented identifier;
//   - it leaves no allocator block behind;
//   - a second call gives the same identifier and bit-identical outputs;
//   - the inputs are unchanged;
//   - on success the outputs have their documented extents, and for a valid
//     call the values the model makes finite, symmetric or bounded are so.
// Seeds are fixed, so a failure names its seed and case and reruns as is.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "binding/emlrt_standalone.h"
#include "generator/gen_Inuwishinv.h"
#include "response/condi_exp_logdiag2017withUNC.h"
#include "sampler/pgibbs.h"
#include "support/test_support.h"

using namespace ariw;
using ariw::testing::stack;

namespace {

using Rng = std::mt19937_64;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Random values and arrays ---------------------------------------------

int32_T pick(Rng& r, int32_T lo, int32_T hi) { return std::uniform_int_distribution<int32_T>(lo, hi)(r); }
double uniform(Rng& r, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(r); }
double normal(Rng& r) { return std::normal_distribution<double>(0.0, 1.0)(r); }

// Sizes `a` to `ext` (missing trailing extents are 1) and fills it in
// column-major order with successive values of `value`.
void fill(emxArray_real_T* a, const std::vector<int32_T>& ext, const std::function<double()>& value) {
  const int32_T old = numel(a);
  for (int32_T k = 0; k < a->numDimensions; ++k) a->size[k] = k < static_cast<int32_T>(ext.size()) ? ext[k] : 1;
  ensure_capacity(stack(), a, old);
  for (int32_T k = 0; k < numel(a); ++k) a->data[k] = value();
}

// Column-major n-by-n symmetric positive definite matrix: d·I + s·M·Mᵀ/n,
// each element computed once and mirrored, so it is exactly symmetric.
std::vector<double> spd(Rng& r, int32_T n, double d, double s) {
  std::vector<double> M(static_cast<size_t>(n * n)), S(static_cast<size_t>(n * n));
  for (auto& e : M) e = normal(r);
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = j; i < n; ++i) {
      double x = 0;
      for (int32_T k = 0; k < n; ++k) x += M[i + k * n] * M[j + k * n];
      S[i + j * n] = S[j + i * n] = s * x / n + (i == j ? d : 0.0);
    }
  return S;
}

// Fills `a` (n-by-n-by-pages...) with independent spd slices.
void fill_spd(Rng& r, emxArray_real_T* a, const std::vector<int32_T>& ext, double d, double s) {
  std::vector<double> slice;
  size_t at = 0;
  const int32_T n = ext[0];
  fill(a, ext, [&] {
    if (at == slice.size()) slice = spd(r, n, d, s), at = 0;
    return slice[at++];
  });
}

// ---- Matrix properties checked on results ---------------------------------

double max_abs(const double* a, int32_T n) {
  double m = 0;
  for (int32_T k = 0; k < n * n; ++k) m = std::max(m, std::fabs(a[k]));
  return m;
}

bool all_finite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

bool symmetric(const double* a, int32_T n, double tol) {
  const double scale = max_abs(a, n);
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < j; ++i)
      if (std::fabs(a[i + j * n] - a[j + i * n]) > tol * scale) return false;
  return true;
}

// Plain Cholesky of the lower triangle: true when every pivot is positive.
bool positive_definite(const double* a, int32_T n) {
  std::vector<double> L(a, a + n * n);
  for (int32_T j = 0; j < n; ++j) {
    double d = L[j + j * n];
    for (int32_T k = 0; k < j; ++k) d -= L[j + k * n] * L[j + k * n];
    if (!(d > 0)) return false;
    d = std::sqrt(d);
    L[j + j * n] = d;
    for (int32_T i = j + 1; i < n; ++i) {
      double x = L[i + j * n];
      for (int32_T k = 0; k < j; ++k) x -= L[i + k * n] * L[j + k * n];
      L[i + j * n] = x / d;
    }
  }
  return true;
}

// max |(X·Y − I)(i,j)|.
double inverse_residual(const double* X, const double* Y, int32_T n) {
  double r = 0;
  for (int32_T j = 0; j < n; ++j)
    for (int32_T i = 0; i < n; ++i) {
      double x = 0;
      for (int32_T k = 0; k < n; ++k) x += X[i + k * n] * Y[k + j * n];
      r = std::max(r, std::fabs(x - (i == j ? 1.0 : 0.0)));
    }
  return r;
}

// ---- Snapshots, outcomes, identifiers -------------------------------------

struct Snapshot {
  std::vector<int32_T> ext;
  std::vector<double> v;
};

Snapshot snap(const emxArray_real_T* a) {
  return {std::vector<int32_T>(a->size, a->size + a->numDimensions), std::vector<double>(a->data, a->data + numel(a))};
}

bool same_bits(const Snapshot& a, const Snapshot& b) {
  return a.ext == b.ext && a.v.size() == b.v.size() &&
         (a.v.empty() || std::memcmp(a.v.data(), b.v.data(), sizeof(double) * a.v.size()) == 0);
}

bool same_bits(const std::vector<Snapshot>& a, const std::vector<Snapshot>& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k)
    if (!same_bits(a[k], b[k])) return false;
  return true;
}

// The identifiers a computation may raise: the catalogue (less the
// gateway's argument-count errors) and the host checks of our own.
bool documented(const std::string& id) {
  static const std::set<std::string> ids = {
      "MATLAB:nomem", "Coder:toolbox:LAPACKCallErrorInfo", "Coder:MATLAB:posdef", "Coder:MATLAB:square",
      "Coder:MATLAB:innerdim", "Coder:toolbox:mtimes_noDynamicScalarExpansion", "Coder:MATLAB:dimagree",
      "Coder:toolbox:ElFunDomainError", "Coder:toolbox:int_forloop_overflow", "Coder:MATLAB:NonIntegerInput",
      "Coder:toolbox:eml_assert_valid_size_arg_invalidSizeVector", "Coder:MATLAB:pmaxsize", "MATLAB:pmaxsize",
      "Coder:toolbox:diag_varsizedMatrixVector", "Coder:FE:PotentialMatrixMatrix",
      "Coder:MATLAB:getReshapeDims_notSameNumel", "Coder:toolbox:reshape_emptyReshapeLimit",
      "ariw:runtime:indexOutOfBounds", "ariw:runtime:nonIntegerValue", "ariw:runtime:negativeValue",
      "ariw:runtime:sizeMismatch", "ariw:runtime:dimensionMismatch", "ariw:runtime:subAssignSizeMismatch",
      "ariw:runtime:loopRange", "ariw:runtime:sizeOverflow"};
  return ids.count(id) > 0;
}

constexpr const char* kInterrupted = "<interrupt>";

// One call's result: "" or the identifier raised, and the outputs.
struct Outcome {
  std::string id;
  std::vector<Snapshot> out;
};

// Runs one call of variant `v`, recording what it raised (anything other
// than an ariw::Error as a marker no identifier can equal) and checking that
// every block it allocated is released.
template <class Case>
Outcome run(const Case& c, int v) {
  const long live = standalone::live_blocks();
  Outcome o;
  try {
    c.call(v, o.out);
  } catch (const Error& e) {
    o.id = e.identifier.empty() ? "<empty identifier>" : e.identifier;
  } catch (const Interrupt&) {
    o.id = kInterrupted;
  } catch (const std::exception& e) {
    o.id = std::string("<std::exception: ") + e.what() + ">";
  } catch (...) {
    o.id = "<unknown exception>";
  }
  EXPECT_EQ(standalone::live_blocks(), live) << "allocator blocks leaked by the call";
  if (!o.id.empty()) o.out.clear();
  return o;
}

// ---- Inputs and their perturbation -----------------------------------------

struct Input {
  const char* name;
  emxArray_real_T* a;
};
struct Scalar {
  const char* name;
  double* v;
};

const double kElements[] = {kNaN, kInf, -kInf, -1.0, 0.0, -0.0, 1e300, -1e300, 1e-300, -1e-300, -1e-3};
const double kScalars[] = {kNaN, kInf, -kInf, -1.0, 0.0, 0.5, 2.5, -2.5, 1e10, 1e12, -1e12, 2147483648.0, 1e300};

// Perturbs one or two of the inputs and says how.
std::string perturb(Rng& r, const std::vector<Input>& arrays, const std::vector<Scalar>& scalars) {
  std::ostringstream what;
  const int32_T targets = static_cast<int32_T>(arrays.size() + scalars.size());
  for (int32_T count = pick(r, 1, 2); count > 0; --count) {
    const int32_T t = pick(r, 0, targets - 1);
    if (t >= static_cast<int32_T>(arrays.size())) {
      const Scalar& s = scalars[static_cast<size_t>(t) - arrays.size()];
      *s.v = kScalars[pick(r, 0, static_cast<int32_T>(std::size(kScalars)) - 1)];
      what << s.name << " = " << *s.v << "; ";
      continue;
    }
    emxArray_real_T* a = arrays[static_cast<size_t>(t)].a;
    if (numel(a) == 0 || pick(r, 0, 1) == 0) {
      std::vector<int32_T> ext(a->size, a->size + a->numDimensions);
      ext[static_cast<size_t>(pick(r, 0, a->numDimensions - 1))] = pick(r, 0, 4);
      fill(a, ext, [&] { return uniform(r, 0.05, 1.5); });
      what << arrays[static_cast<size_t>(t)].name << " resized and refilled; ";
    } else {
      const int32_T k = pick(r, 0, numel(a) - 1);
      a->data[k] = kElements[pick(r, 0, static_cast<int32_T>(std::size(kElements)) - 1)];
      what << arrays[static_cast<size_t>(t)].name << "(" << k + 1 << ") = " << a->data[k] << "; ";
    }
  }
  return what.str();
}

std::string describe(const std::vector<Input>& arrays, const std::vector<Scalar>& scalars) {
  std::ostringstream s;
  for (const Input& in : arrays) {
    s << in.name << " [";
    for (int32_T k = 0; k < in.a->numDimensions; ++k) s << (k ? "x" : "") << in.a->size[k];
    s << "] ";
  }
  for (const Scalar& sc : scalars) s << sc.name << "=" << *sc.v << " ";
  return s.str();
}

// ---- Generator ---------------------------------------------------------------

struct GeneratorCase {
  static constexpr int variants = 1;
  RealArray c2r{stack(), 3}, snr{stack(), 3};
  bool valid = true;

  explicit GeneratorCase(Rng& r) {
    const int32_T n = pick(r, 0, 4), T = pick(r, 0, 4), S = pick(r, 0, 4);
    fill(c2r, {n, T, S}, [&] { return uniform(r, 0.2, 8.0); });
    fill(snr, {n * (n - 1) / 2, T + pick(r, 0, 1), S + pick(r, 0, 1)}, [&] { return normal(r); });
  }
  std::vector<Input> inputs() const { return {{"c2r", c2r}, {"snr", snr}}; }
  std::vector<Scalar> scalars() { return {}; }

  void call(int, std::vector<Snapshot>& out) const {
    RealArray W(stack(), 4);
    gen_Inuwishinv(stack(), c2r, snr, W);
    out = {snap(W)};
  }

  // [n, n, T, S] from c2r alone; for a valid call every slice is symmetric,
  // positive definite and the inverse of aᵀa built from its variates.
  void check(const std::vector<Snapshot>& out) const {
    const int32_T n = c2r->size[0], T = c2r->size[1], S = c2r->size[2];
    ASSERT_EQ(out[0].ext, (std::vector<int32_T>{n, n, T, S}));
    if (!valid) return;
    EXPECT_TRUE(all_finite(out[0].v));
    const int32_T m = n * (n - 1) / 2;
    for (int32_T s = 0; s < T * S; ++s) {
      const double* W = out[0].v.data() + static_cast<size_t>(n * n * s);
      EXPECT_TRUE(symmetric(W, n, 1e-10)) << "slice " << s + 1;
      EXPECT_TRUE(positive_definite(W, n)) << "slice " << s + 1;
      // a: sqrt(c2r) on the diagonal, snr column by column above it.
      const int32_T j = s % T, i = s / T;
      std::vector<double> a(static_cast<size_t>(n * n), 0.0), P(static_cast<size_t>(n * n), 0.0);
      const double* c = c2r->data + n * (j + T * i);
      const double* z = snr->data + m * (j + snr->size[1] * i);
      for (int32_T q = 0, col = 0; col < n; ++col) {
        a[col + col * n] = std::sqrt(c[col]);
        for (int32_T row = 0; row < col; ++row) a[row + col * n] = z[q++];
      }
      for (int32_T col = 0; col < n; ++col)
        for (int32_T row = 0; row < n; ++row)
          for (int32_T k = 0; k < n; ++k) P[row + col * n] += a[k + row * n] * a[k + col * n];
      EXPECT_LT(inverse_residual(W, P.data(), n), 1e-8) << "slice " << s + 1;
    }
  }
};

// ---- Sampler ---------------------------------------------------------------

struct SamplerCase {
  static constexpr int variants = 2;  // the two orders of the checks on mu
  RealArray p_sm0{stack(), 3}, yt{stack(), 2}, xt{stack(), 2}, A{stack(), 2}, C{stack(), 2}, mu{stack(), 2},
      PHI{stack(), 2}, B{stack(), 2}, V0inv{stack(), 2}, c2r{stack(), 3}, snr{stack(), 3}, uu{stack(), 2},
      uu0{stack(), 2};
  double nu = 0;
  bool valid = true;

  explicit SamplerCase(Rng& r) {
    const int32_T n = pick(r, 1, 4), N = pick(r, 1, 4), T = pick(r, 1, 4), p = pick(r, 0, 2);
    nu = n + uniform(r, 3.0, 10.0);
    fill_spd(r, p_sm0, {n, n, T + pick(r, 0, 1)}, 1.0, 0.3);
    fill(yt, {T + pick(r, 0, 1), n}, [&] { return 0.5 * normal(r); });
    fill(xt, {T + pick(r, 0, 1), p}, [&] { return normal(r); });
    int32_T q = 0;
    fill(A, {n, n}, [&] { return (q++ % (n + 1) == 0 ? 0.5 : 0.0) + 0.1 * normal(r); });
    fill_spd(r, C, {n, n}, 0.5, 0.2);
    fill(mu, {n, 1}, [&] { return 0.1 * normal(r); });
    fill(PHI, {n, p}, [&] { return 0.2 * normal(r); });
    fill(B, {n, n}, [&] { return 0.1 * normal(r); });
    fill_spd(r, V0inv, {n, n}, nu - n - 1, 0.5);
    // Chi-square variates with nu - k + 1 degrees of freedom for row k.
    q = 0;
    fill(c2r, {n, N, T}, [&] { return std::chi_squared_distribution<double>(nu - (q++ % n))(r); });
    fill(snr, {n * (n - 1) / 2, N + pick(r, 0, 1), T + pick(r, 0, 1)}, [&] { return normal(r); });
    fill(uu, {N + pick(r, 0, 1), T + pick(r, 0, 1)}, [&] { return uniform(r, 0.0, 0.999); });
    const int32_T len = T + pick(r, 0, 1);
    fill(uu0, pick(r, 0, 1) ? std::vector<int32_T>{len, 1} : std::vector<int32_T>{1, len},
         [&] { return uniform(r, 0.0, 0.999); });
  }
  std::vector<Input> inputs() const {
    return {{"p_sm0", p_sm0}, {"yt", yt},       {"xt", xt},   {"A", A},          {"C", C},
            {"mu", mu},       {"PHI", PHI},     {"B", B},     {"V0inv", V0inv}, {"pg_c2r", c2r},
            {"pg_snr", snr},  {"pg_uu", uu},    {"pg_uu0", uu0}};
  }
  std::vector<Scalar> scalars() { return {{"nu", &nu}}; }

  void call(int v, std::vector<Snapshot>& out) const {
    RealArray p_sm(stack(), 3), p_sminv(stack(), 3), p_neff(stack(), 1);
    const SamplerInputs in{p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0};
    pgibbs_update(stack(), in, v == 0 ? MuCheckOrder::AfterProduct : MuCheckOrder::ColumnsFirst, p_sm, p_sminv,
                  p_neff);
    out = {snap(p_sm), snap(p_sminv), snap(p_neff)};
  }

  // p_sm, p_sminv n-by-n-by-T and p_neff T from pg_c2r; for a valid call
  // each p_sm slice is a symmetric positive definite state, p_sminv its
  // precision, 1 <= p_neff <= N, and one particle reproduces p_sm0 exactly.
  void check(const std::vector<Snapshot>& out) const {
    const int32_T n = c2r->size[0], N = c2r->size[1], T = c2r->size[2];
    ASSERT_EQ(out[0].ext, (std::vector<int32_T>{n, n, T}));
    ASSERT_EQ(out[1].ext, (std::vector<int32_T>{n, n, T}));
    ASSERT_EQ(out[2].ext, (std::vector<int32_T>{T}));
    if (!valid) return;
    for (const Snapshot& s : out) EXPECT_TRUE(all_finite(s.v));
    for (double e : out[2].v) {
      EXPECT_GE(e, 1.0 - 1e-12);
      EXPECT_LE(e, N * (1.0 + 1e-12));
    }
    for (int32_T t = 0; t < T; ++t) {
      const double* S = out[0].v.data() + static_cast<size_t>(n * n * t);
      const double* P = out[1].v.data() + static_cast<size_t>(n * n * t);
      const double* R = p_sm0->data + n * n * t;
      if (N == 1) {
        EXPECT_EQ(std::memcmp(S, R, sizeof(double) * static_cast<size_t>(n * n)), 0) << "t = " << t + 1;
      }
      EXPECT_TRUE(symmetric(S, n, 1e-10)) << "t = " << t + 1;
      EXPECT_TRUE(positive_definite(S, n)) << "t = " << t + 1;
      EXPECT_LT(inverse_residual(S, P, n), 1e-8) << "t = " << t + 1;
    }
  }
};

// ---- Response ----------------------------------------------------------------

// Elimination (m-by-n²) and duplication (n²-by-m) matrices.
void elimination_duplication(int32_T n, emxArray_real_T* L, emxArray_real_T* D) {
  const int32_T m = n * (n + 1) / 2;
  fill(L, {m, n * n}, [] { return 0.0; });
  fill(D, {n * n, m}, [] { return 0.0; });
  for (int32_T q = 0, j = 0; j < n; ++j)
    for (int32_T i = j; i < n; ++i, ++q) {
      L->data[q + m * (i + n * j)] = 1.0;
      D->data[(i + n * j) + n * n * q] = 1.0;
      D->data[(j + n * i) + n * n * q] = 1.0;
    }
}

struct ResponseCase {
  static constexpr int variants = 1;
  RealArray A{stack(), 2}, B{stack(), 2}, C{stack(), 2}, PHI{stack(), 2}, mu{stack(), 2}, y0{stack(), 2},
      SIG0{stack(), 2}, sig0{stack(), 2}, Q{stack(), 2}, L{stack(), 2}, D{stack(), 2}, W{stack(), 4},
      shocks{stack(), 3};
  double nu = 0, nlength = 0, nirf = 0;
  bool valid = true;

  explicit ResponseCase(Rng& r) {
    const int32_T n = pick(r, 1, 4), K = pick(r, 0, 4), T = pick(r, 1, 4), p = pick(r, 0, 3);
    const int32_T m = n * (n + 1) / 2;
    nu = n + uniform(r, 8.0, 20.0);
    nlength = T;
    const double choices[] = {0.0, -1.0, kNaN};
    nirf = pick(r, 0, 1) ? pick(r, 1, m) : choices[pick(r, 0, 2)];
    int32_T q = 0;
    fill(A, {n, n}, [&] { return (q++ % (n + 1) == 0 ? 0.4 : 0.0) + 0.05 * normal(r); });
    fill(B, {n, n}, [&] { return 0.1 * normal(r); });
    fill_spd(r, C, {n, n}, 0.5, 0.1);
    fill(PHI, {n, n * p}, [&] { return 0.1 * normal(r); });
    fill(mu, {n, 1}, [&] { return 0.1 * normal(r); });
    fill(y0, {n, std::max(p, 1) + pick(r, 0, 1)}, [&] { return normal(r); });
    fill_spd(r, SIG0, {n, n}, 1.0, 0.2);
    q = 0;
    fill(sig0, {m, 1}, [] { return 0.0; });
    for (int32_T j = 0; j < n; ++j)
      for (int32_T i = j; i < n; ++i) sig0->data[q++] = SIG0->data[i + n * j];
    // A signed permutation: orthogonal and exact.
    std::vector<int32_T> perm(static_cast<size_t>(m));
    for (int32_T k = 0; k < m; ++k) perm[static_cast<size_t>(k)] = k;
    std::shuffle(perm.begin(), perm.end(), r);
    fill(Q, {m, m}, [] { return 0.0; });
    for (int32_T k = 0; k < m; ++k) Q->data[perm[static_cast<size_t>(k)] + m * k] = pick(r, 0, 1) ? 1.0 : -1.0;
    elimination_duplication(n, L, D);
    fill_spd(r, W, {n, n, K, T + pick(r, 0, 1)}, 1.0 / (nu - n - 1), 0.2 / (nu - n - 1));
    fill(shocks, {n, K, T + pick(r, 0, 1)}, [&] { return normal(r); });
  }
  std::vector<Input> inputs() const {
    return {{"A", A},       {"B", B},   {"C", C},   {"PHI", PHI}, {"mu", mu},
            {"y0", y0},     {"SIG0", SIG0}, {"sig0", sig0}, {"Q", Q},     {"L", L},
            {"D", D},       {"Inuwishinv", W}, {"levelshocks", shocks}};
  }
  std::vector<Scalar> scalars() { return {{"nu", &nu}, {"nlength", &nlength}, {"nirf", &nirf}}; }

  void call(int, std::vector<Snapshot>& out) const {
    RealArray m1(stack(), 2), S1(stack(), 3), l1(stack(), 3), v2(stack(), 2);
    double nan = 0;
    condi_exp_logdiag2017withUNC(stack(), A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, W, shocks,
                                 m1, S1, l1, v2, &nan);
    out = {snap(m1), snap(S1), snap(l1), snap(v2), Snapshot{{1}, {nan}}};
  }

  // irfmean1 and irfvar2 squeezed from n-by-1-by-nlength, the covariance
  // pages n-by-n-by-nlength, n the rows of PHI; always NaN as the scalar,
  // diagonal log pages and no negative variance; for a valid call finite
  // results (NaN means only when there are no paths).
  void check(const std::vector<Snapshot>& out) const {
    const int32_T n = PHI->size[0], T = static_cast<int32_T>(nlength), K = W->size[2];
    ASSERT_EQ(static_cast<double>(T), nlength) << "a call with a non-whole nlength succeeded";
    const std::vector<int32_T> squeezed = T == 1 ? std::vector<int32_T>{n, 1}
                                          : n != 1 ? std::vector<int32_T>{n, T}
                                                   : std::vector<int32_T>{T, 1};
    ASSERT_EQ(out[0].ext, squeezed);
    ASSERT_EQ(out[1].ext, (std::vector<int32_T>{n, n, T}));
    ASSERT_EQ(out[2].ext, (std::vector<int32_T>{n, n, T}));
    ASSERT_EQ(out[3].ext, squeezed);
    EXPECT_TRUE(std::isnan(out[4].v[0]));
    for (int32_T k = 0; k < n * n * T; ++k)
      if (k % (n * n) % (n + 1) != 0) {
        EXPECT_EQ(out[2].v[static_cast<size_t>(k)], 0.0) << "off-diagonal log element";
      }
    for (double v : out[3].v) EXPECT_FALSE(v < 0) << "negative variance";
    if (!valid) return;
    for (int32_T t = 0; t < T; ++t) {
      const double* S = out[1].v.data() + static_cast<size_t>(n * n * t);
      if (t == 0 || K > 0) {
        EXPECT_TRUE(symmetric(S, n, 1e-10) && positive_definite(S, n)) << "page " << t + 1;
      }
    }
    if (K == 0) {
      for (double v : out[0].v) EXPECT_TRUE(std::isnan(v));
      for (double v : out[3].v) EXPECT_EQ(v, 0.0);
      return;
    }
    for (const Snapshot& s : {out[0], out[1], out[2], out[3]}) EXPECT_TRUE(all_finite(s.v));
    if (K == 1) {
      for (double v : out[3].v) EXPECT_EQ(v, 0.0);
    }
  }
};

// ---- The drivers ---------------------------------------------------------------

std::vector<Snapshot> snaps(const std::vector<Input>& inputs) {
  std::vector<Snapshot> s;
  for (const Input& in : inputs) s.push_back(snap(in.a));
  return s;
}

// `cases` random cases of one entry from `seed`.
template <class Case>
void fuzz(uint64_t seed, int cases) {
  Rng r(seed);
  for (int k = 0; k < cases; ++k) {
    Case c(r);
    std::string what = "valid";
    c.valid = pick(r, 0, 1) == 0;
    if (!c.valid) what = perturb(r, c.inputs(), c.scalars());
    SCOPED_TRACE("seed " + std::to_string(seed) + ", case " + std::to_string(k) + ": " + what + "| " +
                 describe(c.inputs(), c.scalars()));
    const std::vector<Snapshot> before = snaps(c.inputs());
    std::vector<double> scalars_before;
    for (const Scalar& s : c.scalars()) scalars_before.push_back(*s.v);

    std::vector<Outcome> first;
    for (int v = 0; v < Case::variants; ++v) {
      const Outcome o = run(c, v), again = run(c, v);
      EXPECT_TRUE(o.id.empty() || documented(o.id)) << "undocumented identifier " << o.id;
      EXPECT_EQ(again.id, o.id) << "a repeated call ended differently";
      EXPECT_TRUE(same_bits(again.out, o.out)) << "a repeated call gave other bits";
      if (c.valid) {
        EXPECT_EQ(o.id, "") << "a valid call failed";
      }
      if (o.id.empty()) c.check(o.out);
      first.push_back(o);
    }
    // Every variant accepts the same inputs and gives the same results.
    for (const Outcome& o : first) {
      EXPECT_EQ(o.id.empty(), first[0].id.empty()) << first[0].id << " vs " << o.id;
      EXPECT_TRUE(same_bits(o.out, first[0].out));
    }
    const std::vector<Snapshot> after = snaps(c.inputs());
    for (size_t q = 0; q < before.size(); ++q) EXPECT_TRUE(same_bits(after[q], before[q])) << c.inputs()[q].name;
    for (size_t q = 0; q < scalars_before.size(); ++q)
      EXPECT_EQ(std::memcmp(c.scalars()[q].v, &scalars_before[q], sizeof(double)), 0);
  }
}

// Valid cases with an allocation failing after a random number of
// successes, then with an interrupt after a random number of polls: each
// call ends with "MATLAB:nomem" or the interrupt, or succeeds with the
// undisturbed results when the count is beyond what the call needs.
template <class Case>
void inject(uint64_t seed, int cases, int32_T max_allocations, int32_T max_polls) {
  Rng r(seed);
  int nomem = 0, interrupted = 0;
  for (int k = 0; k < cases; ++k) {
    Case c(r);
    const int v = pick(r, 0, Case::variants - 1);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", case " + std::to_string(k) + ": " +
                 describe(c.inputs(), c.scalars()));
    const Outcome ref = run(c, v);
    ASSERT_EQ(ref.id, "");

    const int32_T after = pick(r, 0, max_allocations);
    standalone::fail_allocation_after(after);
    const Outcome o = run(c, v);
    standalone::fail_allocation_after(-1);
    EXPECT_TRUE(o.id.empty() || o.id == "MATLAB:nomem") << o.id << " with allocation " << after + 1 << " failing";
    if (o.id.empty()) {
      EXPECT_TRUE(same_bits(o.out, ref.out));
    }
    nomem += o.id == "MATLAB:nomem";

    const int32_T polls = pick(r, 0, max_polls);
    standalone::interrupt_after(polls);
    const Outcome i = run(c, v);
    standalone::interrupt_after(-1);
    EXPECT_TRUE(i.id.empty() || i.id == kInterrupted) << i.id << " with an interrupt at poll " << polls + 1;
    if (i.id.empty()) {
      EXPECT_TRUE(same_bits(i.out, ref.out));
    }
    interrupted += i.id == kInterrupted;
  }
  // The counts reach into the calls, not only past their ends.
  EXPECT_GT(nomem, 0);
  EXPECT_GT(interrupted, 0);
}

const uint64_t kSeeds[] = {1, 20240607, 0x9e3779b97f4a7c15ULL};

}  // namespace

class RobustnessTest : public LeakCheckedTest {};

TEST_F(RobustnessTest, Generator) {
  for (uint64_t seed : kSeeds) fuzz<GeneratorCase>(seed, 200);
}

TEST_F(RobustnessTest, Sampler) {
  for (uint64_t seed : kSeeds) fuzz<SamplerCase>(seed, 200);
}

TEST_F(RobustnessTest, Response) {
  for (uint64_t seed : kSeeds) fuzz<ResponseCase>(seed, 200);
}

// Regression: a sampler call without particles once handed null buffers to
// memcpy while normalising the empty weight row (undefined behaviour, seen
// by UBSan); it must end with the index check of the first resampling.
TEST_F(RobustnessTest, SamplerWithoutParticles) {
  Rng r(7);
  SamplerCase c(r);
  fill(c.c2r, {c.c2r->size[0], 0, c.c2r->size[2]}, [] { return 1.0; });
  for (int v = 0; v < SamplerCase::variants; ++v) EXPECT_EQ(run(c, v).id, "ariw:runtime:indexOutOfBounds");
}

TEST_F(RobustnessTest, AllocationFailureAndInterrupt) {
  for (uint64_t seed : kSeeds) {
    inject<GeneratorCase>(seed, 10, 40, 20);
    inject<SamplerCase>(seed, 10, 60, 60);
    inject<ResponseCase>(seed, 10, 80, 20);
  }
}
