// The residuals' collinearity (collinearity.h) and the symmetric
// eigen-decomposition behind it.
#include "estimation/collinearity.h"

#include <cfloat>
#include <cmath>

#include "estimation/dense.h"

namespace ariw {
namespace estimation {

// Works on a copy of A0, rotating away one off-diagonal pair at a time and applying the same
// rotations to V, which starts as the identity. The eigenvalues come out in no sorted order; d[i]
// belongs to column i of V.
void symmetric_eigen(const double* A0, int32_t n, double* d, double* V) {
  std::vector<double> A(A0, A0 + static_cast<size_t>(n) * n);
  auto a = [&](int32_t i, int32_t j) -> double& { return A[i + static_cast<size_t>(j) * n]; };
  for (int32_t i = 0; i < n * n; ++i) V[i] = 0.0;
  for (int32_t i = 0; i < n; ++i) V[i + i * n] = 1.0;
  for (int sweep = 0; sweep < 100; ++sweep) {
    double off = 0.0;
    for (int32_t j = 1; j < n; ++j)
      for (int32_t i = 0; i < j; ++i) off += std::fabs(a(i, j));
    // An exact zero is reachable because rotated pairs are stored as 0 and negligible ones are
    // cleared below. Otherwise the loop ends after 100 sweeps.
    if (off == 0.0) break;
    for (int32_t p = 0; p + 1 < n; ++p) {
      for (int32_t q = p + 1; q < n; ++q) {
        const double apq = a(p, q), g = 100.0 * std::fabs(apq);
        if (apq == 0.0) continue;
        const double app = a(p, p), aqq = a(q, q);
        // After a few sweeps an element below the diagonal's rounding is set to 0.
        if (sweep > 3 && std::fabs(app) + g == std::fabs(app) && std::fabs(aqq) + g == std::fabs(aqq)) {
          a(p, q) = a(q, p) = 0.0;
          continue;
        }
        const double h = aqq - app;
        double t;
        // When h dwarfs apq, the tangent is apq / h to rounding and theta need not be squared.
        // Otherwise the smaller root is taken, which keeps the angle within 45 degrees. For a
        // diagonal of 2, 2 and apq = 1, theta = 0 and t = 1, giving eigenvalues 1 and 3.
        if (std::fabs(h) + g == std::fabs(h)) {
          t = apq / h;
        } else {
          const double theta = 0.5 * h / apq;
          t = 1.0 / (std::fabs(theta) + std::sqrt(1.0 + theta * theta));
          if (theta < 0) t = -t;
        }
        // tau is the tangent of half the angle. Since 1 - s tau = c, the updates below equal c gj
        // - s hj and s gj + c hj, written as small corrections to the old values.
        const double c = 1.0 / std::sqrt(1.0 + t * t), s = t * c, tau = s / (1.0 + c), ht = t * apq;
        a(p, p) = app - ht;
        a(q, q) = aqq + ht;
        a(p, q) = a(q, p) = 0.0;
        for (int32_t j = 0; j < n; ++j) {
          if (j == p || j == q) continue;
          // Both old values are read before either is overwritten, and both triangles are written
          // so that A stays symmetric.
          const double gj = a(j, p), hj = a(j, q);
          a(j, p) = a(p, j) = gj - s * (hj + gj * tau);
          a(j, q) = a(q, j) = hj + s * (gj - hj * tau);
        }
        for (int32_t j = 0; j < n; ++j) {
          double* vp = V + static_cast<size_t>(p) * n;
          double* vq = V + static_cast<size_t>(q) * n;
          const double gj = vp[j], hj = vq[j];
          vp[j] = gj - s * (hj + gj * tau);
          vq[j] = hj + s * (gj - hj * tau);
        }
      }
    }
  }
  for (int32_t i = 0; i < n; ++i) d[i] = a(i, i);
}

void residual_collinearity(const double* S, const double* sd_y, int32_t n, Collinearity& out) {
  std::vector<double> sd(n), R(static_cast<size_t>(n) * n), V(static_cast<size_t>(n) * n), ev(n), L(R.size());
  for (int32_t i = 0; i < n; ++i) {
    const double v = S[i + static_cast<size_t>(i) * n];
    // The floor avoids dividing by zero: a series with zero residual variance gets a zero row in R
    // instead of NaN.
    sd[i] = std::sqrt(v > DBL_MIN ? v : DBL_MIN);
  }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) R[i + static_cast<size_t>(j) * n] = S[i + static_cast<size_t>(j) * n] / (sd[i] * sd[j]);
  symmetric_eigen(R.data(), n, ev.data(), V.data());
  int32_t m = 0;
  for (int32_t i = 1; i < n; ++i)
    if (ev[i] < ev[m]) m = i;
  const double lmin = ev[m];
  // Rounding can push a zero eigenvalue slightly negative. Only the reported value is clamped; the
  // test below uses lmin itself.
  out.eig = lmin > 0.0 ? lmin : 0.0;
  out.weights.assign(V.begin() + static_cast<size_t>(m) * n, V.begin() + static_cast<size_t>(m + 1) * n);
  out.singular.assign(n, 0);
  bool any = false;
  for (int32_t i = 0; i < n; ++i) {
    // The comparison includes equality, so a constant series with zero residual is flagged as
    // well.
    if (std::sqrt(S[i + static_cast<size_t>(i) * n]) <= 1e-10 * sd_y[i]) {
      out.singular[i] = 1;
      any = true;
    }
  }
  if (!any && (!chol_lower(S, L.data(), n) || lmin < 1000.0 * n * DBL_EPSILON)) {
    double wmax = 0.0;
    for (int32_t i = 0; i < n; ++i) wmax = std::fmax(wmax, std::fabs(out.weights[i]));
    // Weights of 0.70, -0.71 and 0.02 give a cutoff of 0.071, so the first two series are flagged
    // and the third is not.
    for (int32_t i = 0; i < n; ++i) out.singular[i] = std::fabs(out.weights[i]) > 0.1 * wmax;
  }
}

}  // namespace estimation
}  // namespace ariw
