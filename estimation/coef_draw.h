// G = [mu, PHI, B] given the path: y_t = G w_t + e_t, e_t ~ N(0, Sigma_t),
// w_t = [1; x_t; log diag Sigma_t], prior vec G ~ N(m0, diag(s0)^2):
//   P = P0 + sum_t (w_t w_t') kron Sigma_t^-1,   P m = P0 m0 + sum_t w_t kron (Sigma_t^-1 y_t),
//   vec G = m + L^-T z,  L L' = P,  z ~ N(0, I).
#pragma once

#include <vector>

#include "estimation/model.h"
#include "estimation/random_stream.h"

namespace ariw {
namespace estimation {

// The path's inverses (n*n*T), log variances (n*T) and log determinants
// (T); false when a matrix of the path is not positive definite.
bool path_factors(const double* path, int32_t n, int32_t T, double* inverse, double* logvar,
                  double* logdet, std::vector<double>& work);

// Draws G into G (n*k); false when P is not positive definite. work is
// grown to (n k)^2 + 3 n k + n.
bool coef_draw(const Data& data, const Prior& prior, const double* inverse, const double* logvar,
               RandomStream& rs, double* G, std::vector<double>& work);

}  // namespace estimation
}  // namespace ariw
