// How close the least-squares residuals are to a subspace: the smallest
// eigenvalue of their correlation S ./ (sd sd') (sd = sqrt(diag S), at
// least sqrt(DBL_MIN)) with its eigenvector, and which series make S
// singular, if any: a series the regressors predict exactly (residual sd at
// most 1e-10 times the sd of the series), or, failing that, when S has no
// Cholesky factor or the correlation an eigenvalue below 1000 n eps (exact
// collinearity seen through rounding), the series weighing more than a
// tenth of the largest in that eigenvector. No positive definite Sigma_t
// gives residuals confined to a subspace: the caller refuses such data.
//
// The eigenvalues come from cyclic Jacobi rotations in a fixed order, in
// plain double arithmetic, so the same bits on every machine.
#pragma once

#include <cstdint>
#include <vector>

namespace ariw {
namespace estimation {

struct Collinearity {
  double eig = 0.0;                // smallest eigenvalue of the correlation, at least 0
  std::vector<double> weights;     // its eigenvector (unit length, sign arbitrary)
  std::vector<uint8_t> singular;   // series making S singular (all 0 when S is not)
};

// S n-by-n symmetric; sd_y the standard deviations of the series.
void residual_collinearity(const double* S, const double* sd_y, int32_t n, Collinearity& out);

// Eigenvalues (d) and eigenvectors (V, by column) of the symmetric n-by-n A.
void symmetric_eigen(const double* A, int32_t n, double* d, double* V);

}  // namespace estimation
}  // namespace ariw
