// One-sided Jacobi (Hestenes) singular value decomposition of W and the
// least-squares quantities from it (least_squares.h).
#include "estimation/least_squares.h"

#include <cfloat>
#include <cmath>

namespace ariw {
namespace estimation {

namespace {

// A (T-by-k, W on entry) becomes W V with mutually orthogonal columns, V
// (k-by-k) orthogonal; the pairs (i, j), i < j, are rotated in row order,
// sweep after sweep, until no pair is further from orthogonal than
// sqrt(T) eps relative to its norms (LAPACK's dgesvj test; at most 60
// sweeps, a handful suffice).
void jacobi_orthogonalise(double* A, int32_t T, int32_t k, double* V) {
  for (int32_t i = 0; i < k * k; ++i) V[i] = 0.0;
  for (int32_t i = 0; i < k; ++i) V[i + i * k] = 1.0;
  const double tol = std::sqrt(static_cast<double>(T)) * DBL_EPSILON;
  for (int sweep = 0; sweep < 60; ++sweep) {
    bool rotated = false;
    for (int32_t i = 0; i + 1 < k; ++i) {
      for (int32_t j = i + 1; j < k; ++j) {
        double* a = A + static_cast<size_t>(i) * T;
        double* b = A + static_cast<size_t>(j) * T;
        double alpha = 0.0, beta = 0.0, gamma = 0.0;
        for (int32_t t = 0; t < T; ++t) {
          alpha += a[t] * a[t];
          beta += b[t] * b[t];
          gamma += a[t] * b[t];
        }
        if (!(std::fabs(gamma) > tol * std::sqrt(alpha) * std::sqrt(beta))) continue;
        rotated = true;
        // The rotation by the smaller angle that makes columns i and j orthogonal.
        const double zeta = (beta - alpha) / (2.0 * gamma);
        const double az = std::fabs(zeta);
        double tn = az > 1e150 ? 0.5 / az : 1.0 / (az + std::sqrt(1.0 + zeta * zeta));
        if (zeta < 0) tn = -tn;
        const double c = 1.0 / std::sqrt(1.0 + tn * tn), s = c * tn;
        for (int32_t t = 0; t < T; ++t) {
          const double u = a[t], w = b[t];
          a[t] = c * u - s * w;
          b[t] = s * u + c * w;
        }
        double* va = V + static_cast<size_t>(i) * k;
        double* vb = V + static_cast<size_t>(j) * k;
        for (int32_t r = 0; r < k; ++r) {
          const double u = va[r], w = vb[r];
          va[r] = c * u - s * w;
          vb[r] = s * u + c * w;
        }
      }
    }
    if (!rotated) break;
  }
}

}  // namespace

void least_squares(const double* y, const double* x, int32_t T, int32_t n, int32_t p, LeastSquaresFit& fit) {
  const int32_t k = 1 + p;
  std::vector<double> A(static_cast<size_t>(T) * k), V(static_cast<size_t>(k) * k), sv(k);
  for (int32_t t = 0; t < T; ++t) A[t] = 1.0;
  for (size_t i = 0; i < static_cast<size_t>(T) * p; ++i) A[T + i] = x[i];
  jacobi_orthogonalise(A.data(), T, k, V.data());
  double smax = 0.0;
  for (int32_t j = 0; j < k; ++j) {
    double ss = 0.0;
    const double* a = A.data() + static_cast<size_t>(j) * T;
    for (int32_t t = 0; t < T; ++t) ss += a[t] * a[t];
    sv[j] = std::sqrt(ss);
    if (sv[j] > smax) smax = sv[j];
  }
  const double cut = (T > k ? T : k) * smax * DBL_EPSILON;
  fit.rank = 0;
  for (int32_t j = 0; j < k; ++j)
    if (sv[j] > cut) ++fit.rank;

  // pinv(W) = V diag(1/s^2) (W V)': coefficient row c of G is
  // sum over kept j of V(:, j) (A_j . y_c) / s_j^2.
  fit.G.assign(static_cast<size_t>(n) * k, 0.0);
  for (int32_t c = 0; c < n; ++c) {
    const double* yc = y + static_cast<size_t>(c) * T;
    for (int32_t j = 0; j < k; ++j) {
      if (!(sv[j] > cut)) continue;
      const double* a = A.data() + static_cast<size_t>(j) * T;
      double dot = 0.0;
      for (int32_t t = 0; t < T; ++t) dot += a[t] * yc[t];
      const double f = dot / (sv[j] * sv[j]);
      for (int32_t r = 0; r < k; ++r) fit.G[c + static_cast<size_t>(r) * n] += V[r + static_cast<size_t>(j) * k] * f;
    }
  }

  // Residuals E = y - W G', then S = E'E / (T - k), one triangle computed
  // and mirrored.
  std::vector<double> E(static_cast<size_t>(T) * n);
  for (int32_t c = 0; c < n; ++c) {
    for (int32_t t = 0; t < T; ++t) {
      double fitted = fit.G[c];
      for (int32_t r = 1; r < k; ++r)
        fitted += x[t + static_cast<size_t>(r - 1) * T] * fit.G[c + static_cast<size_t>(r) * n];
      E[t + static_cast<size_t>(c) * T] = y[t + static_cast<size_t>(c) * T] - fitted;
    }
  }
  fit.S.assign(static_cast<size_t>(n) * n, 0.0);
  const double dof = static_cast<double>(T - k);
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i <= j; ++i) {
      double ss = 0.0;
      for (int32_t t = 0; t < T; ++t) ss += E[t + static_cast<size_t>(i) * T] * E[t + static_cast<size_t>(j) * T];
      fit.S[i + static_cast<size_t>(j) * n] = fit.S[j + static_cast<size_t>(i) * n] = ss / dof;
    }
  }

  // diag(pinv(W'W)) = sum over kept j of V(:, j).^2 / s_j^2.
  fit.se.assign(static_cast<size_t>(n) * k, 0.0);
  for (int32_t r = 0; r < k; ++r) {
    double d = 0.0;
    for (int32_t j = 0; j < k; ++j) {
      if (!(sv[j] > cut)) continue;
      const double v = V[r + static_cast<size_t>(j) * k] / sv[j];
      d += v * v;
    }
    for (int32_t c = 0; c < n; ++c)
      fit.se[c + static_cast<size_t>(r) * n] = std::sqrt(fit.S[c + static_cast<size_t>(c) * n] * d);
  }
}

}  // namespace estimation
}  // namespace ariw
