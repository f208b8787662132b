// The default prior of ariw_estimate and ariw.estimate (docs/estimation.md)
// for the data y (T-by-n), the regressors x (T-by-p: n * lags lags, then
// the exogenous columns) and the residual covariance S of their
// least-squares fit, packed as the block call reads it
// (run_block.h: [vec coef_mean; vec coef_sd; A_beta; C_dof; vec C_mean;
// nu_gamma; vec V0inv; nu0]).
//
// Coefficients (n-by-k, k = 1 + p + n, columns [mu, PHI, B]): lags as in
// the Minnesota prior: lag l of series j in equation i has mean own_lag(i)
// for j = i, l = 1 and 0 otherwise, and sd tightness * cross^(i ~= j) /
// l^decay * r_i / r_j, r the residual standard deviations, so that the
// prior says the same in any units. mu and the exogenous columns
// (constants, trends, dummies) are vague: 10 (|mean y_i| + sd y_i) for mu,
// divided by the root mean square of the column for an exogenous
// coefficient (1 for a column of zeros), so that no column can be held back
// by its units. B is shrunk towards 0 (0.1 sd y_i): a free B trades off
// against mu and the level of the path, and the chains then mix very
// slowly. Then A_beta = [1 1], C_dof = n + 2, C_mean = 0.1 diag(diag S),
// nu_gamma = [2 20], nu0 = n + 4 and V0inv = (nu0 - n - 1) S.
#pragma once

#include <cstdint>
#include <vector>

namespace ariw {
namespace estimation {

struct Shrinkage {
  std::vector<double> own_lag;  // n
  double tightness = 0.2, cross = 0.5, decay = 1.0;
};

// Means and standard deviations (divisor T - 1) of the columns of y.
void column_moments(const double* y, int32_t T, int32_t n, double* mean, double* sd);

void default_prior(const double* y, const double* x, int32_t T, int32_t n, int32_t p, int32_t lags, const double* S,
                   const Shrinkage& shrink, std::vector<double>& prior);

}  // namespace estimation
}  // namespace ariw
