// Dense kernels of the estimator on raw column-major storage (order n,
// leading dimension n). The estimator's matrices are small (n up to a
// dozen series, the coefficient precision up to a few hundred) and these
// loops run inside the filter's per-particle work, so they take plain
// pointers and never allocate.
#pragma once

#include <cmath>
#include <cstdint>

#include "estimation/scalar_math.h"

namespace ariw {
namespace estimation {

// Lower Cholesky factor L of the symmetric A (lower triangle read), A = L L';
// the strict upper triangle of L is set to 0. False when a pivot is not
// positive and finite (A not positive definite, or not finite).
inline bool chol_lower(const double* A, double* L, int32_t n) {
  for (int32_t j = 0; j < n; ++j) {
    double d = A[j + j * n];
    for (int32_t k = 0; k < j; ++k) d -= L[j + k * n] * L[j + k * n];
    if (!(d > 0.0) || !std::isfinite(d)) return false;
    double ljj = std::sqrt(d);
    L[j + j * n] = ljj;
    for (int32_t i = 0; i < j; ++i) L[i + j * n] = 0.0;
    for (int32_t i = j + 1; i < n; ++i) {
      double s = A[i + j * n];
      for (int32_t k = 0; k < j; ++k) s -= L[i + k * n] * L[j + k * n];
      L[i + j * n] = s / ljj;
    }
  }
  return true;
}

// log |A| from its Cholesky factor: one logarithm of the diagonal's
// product, or a sum of logarithms where that product leaves the normal range.
inline double chol_logdet(const double* L, int32_t n) {
  double prod = 1.0;
  for (int32_t i = 0; i < n; ++i) prod *= L[i + i * n];
  if (prod > 1e-280 && prod < 1e280) return 2.0 * xlog(prod);
  double s = 0.0;
  for (int32_t i = 0; i < n; ++i) s += xlog(L[i + i * n]);
  return 2.0 * s;
}

// x = L \ b (L lower triangular); x may alias b.
inline void solve_lower(const double* L, const double* b, double* x, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    double s = b[i];
    for (int32_t k = 0; k < i; ++k) s -= L[i + k * n] * x[k];
    x[i] = s / L[i + i * n];
  }
}

// x = L' \ b (L lower triangular); x may alias b.
inline void solve_lower_transposed(const double* L, const double* b, double* x, int32_t n) {
  for (int32_t i = n - 1; i >= 0; --i) {
    double s = b[i];
    for (int32_t k = i + 1; k < n; ++k) s -= L[k + i * n] * x[k];
    x[i] = s / L[i + i * n];
  }
}

// b' (L L')^-1 b.
inline double chol_quadratic(const double* L, const double* b, double* work, int32_t n) {
  solve_lower(L, b, work, n);
  double q = 0.0;
  for (int32_t i = 0; i < n; ++i) q += work[i] * work[i];
  return q;
}

// The inverse of A = L L', both triangles filled.
inline void chol_inverse(const double* L, double* Ainv, double* work, int32_t n) {
  // Columns of L^-1 (lower), then Ainv = L^-T L^-1.
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) work[i + j * n] = 0.0;
    work[j + j * n] = 1.0 / L[j + j * n];
    for (int32_t i = j + 1; i < n; ++i) {
      double s = 0.0;
      for (int32_t k = j; k < i; ++k) s -= L[i + k * n] * work[k + j * n];
      work[i + j * n] = s / L[i + i * n];
    }
  }
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) {
      double s = 0.0;
      for (int32_t k = i; k < n; ++k) s += work[k + i * n] * work[k + j * n];
      Ainv[i + j * n] = s;
      Ainv[j + i * n] = s;
    }
}

// sigma = H' H (both triangles filled) for the n-by-n H.
inline void gram_product(const double* H, int32_t n, double* sigma) {
  for (int32_t b = 0; b < n; ++b)
    for (int32_t a = b; a < n; ++a) {
      double s = 0.0;
      for (int32_t r = 0; r < n; ++r) s += H[r + a * n] * H[r + b * n];
      sigma[a + b * n] = s;
      sigma[b + a * n] = s;
    }
}

// Sigma = L (Z Z')^-1 L' for L and Z lower triangular, as H' H with
// H = Z^-1 L' (both triangles of Sigma filled): the inverse-Wishart matrix
// of scale factor L and Bartlett factor Z. H is n-by-n scratch.
inline void bartlett_inverse_product(const double* L, const double* Z, int32_t n, double* H, double* sigma) {
  for (int32_t c = 0; c < n; ++c)  // column c of L' is row c of L
    for (int32_t r = 0; r < n; ++r) {
      double s = r <= c ? L[c + r * n] : 0.0;
      for (int32_t q = 0; q < r; ++q) s -= Z[r + q * n] * H[q + c * n];
      H[r + c * n] = s / Z[r + r * n];
    }
  gram_product(H, n, sigma);
}

// The Bartlett factor Z of sigma against the scale factor L: the lower
// Cholesky factor of L' sigma^-1 L, so that sigma = L (Z Z')^-1 L' (the
// inverse of bartlett_inverse_product). work: 3 n^2 doubles; false when
// sigma or L' sigma^-1 L is not positive definite.
inline bool bartlett_factor(const double* L, const double* sigma, int32_t n, double* Z, double* work) {
  double *Ls = work, *Si = Ls + n * n, *tmp = Si + n * n;
  if (!chol_lower(sigma, Ls, n)) return false;
  chol_inverse(Ls, Si, tmp, n);
  double* W = Ls;  // L' Si L; the factor of sigma is no longer needed
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) {
      double s = 0.0;
      for (int32_t a = i; a < n; ++a)
        for (int32_t b = j; b < n; ++b) s += L[a + i * n] * Si[a + b * n] * L[b + j * n];
      W[i + j * n] = s;
    }
  return chol_lower(W, Z, n);
}

// The transition scale Psi = kappa (C + A S A), A = diag(a), and its lower
// factor L; false when Psi is not positive definite.
inline bool transition_scale(const double* a, const double* C, double kappa, const double* S, int32_t n, double* psi,
                             double* L) {
  for (int32_t b = 0; b < n; ++b)
    for (int32_t r = 0; r < n; ++r) psi[r + b * n] = kappa * (C[r + b * n] + a[r] * a[b] * S[r + b * n]);
  return chol_lower(psi, L, n);
}

// log of the multivariate gamma function Gamma_n(x).
inline double log_multigamma(double x, int32_t n) {
  double s = 0.25 * n * (n - 1) * xlog(M_PI);
  for (int32_t i = 0; i < n; ++i) s += xlgamma(x - 0.5 * i);
  return s;
}

}  // namespace estimation
}  // namespace ariw
