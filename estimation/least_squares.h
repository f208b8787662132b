// The least-squares fit of y (T-by-n) on W = [1, x] (x T-by-p) behind the
// estimator's default prior and its chains' start: the coefficients G
// (n-by-(1+p), [mu, PHI]), the residual covariance S (n-by-n, symmetric by
// construction) and the standard errors se of G (n-by-(1+p)).
//
// Computed by a one-sided Jacobi singular value decomposition of W with a
// fixed order of rotations, in plain double arithmetic (no BLAS, no LAPACK),
// so that the numbers do not depend on the machine, the BLAS kernel or the
// host that asks for them. Singular values at or below
// max(T, 1+p) * s_max * eps count as zero: for collinear regressors (a series
// that is a sum of others, a repeated exogenous column) G is the
// minimum-norm solution, whose residuals are still the projection's, and the
// standard errors come from the pseudo-inverse of W'W.
#pragma once

#include <cstdint>
#include <vector>

namespace ariw {
namespace estimation {

struct LeastSquaresFit {
  std::vector<double> G;   // n-by-(1+p)
  std::vector<double> S;   // n-by-n, E'E / (T - 1 - p)
  std::vector<double> se;  // n-by-(1+p), sqrt(S_ii * [pinv(W'W)]_jj)
  int32_t rank = 0;        // of W
};

// Requires T > 1 + p; y and x finite (x may be null when p = 0).
void least_squares(const double* y, const double* x, int32_t T, int32_t n, int32_t p, LeastSquaresFit& fit);

}  // namespace estimation
}  // namespace ariw
