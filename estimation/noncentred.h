// The path in its innovations: for t >= 2, Sigma_t = L_t (Z_t Z_t')^-1 L_t'
// with L_t L_t' = Psi_t = (nu - n - 1)(C + A Sigma_t-1 A) and Z_t the lower
// Bartlett factor (Z_ii^2 ~ chi-square(nu - i), 0-based i; normals below).
// Holding Z (and Sigma_1) fixed, a move of (a, C, nu) moves the whole path
// with it: the non-centred move of interweaving (Yu and Meng 2011), whose
// target is prior x Jacobian x p(Z | nu) x p(y | path(a, C, nu, Z), G).
#pragma once

#include <vector>

#include "estimation/model.h"

namespace ariw {
namespace estimation {

// Z (n*n*T, slices 1..T-1 filled) from the path; false when a matrix is not
// positive definite.
bool innovations_from_path(const Params& P, const double* path, int32_t n, int32_t T, double* Z,
                           std::vector<double>& work);

// The path from Sigma_1 (path slice 0, kept) and Z into path; false when a
// scale is not positive definite.
bool path_from_innovations(const Params& P, const double* Z, int32_t n, int32_t T, double* path,
                           std::vector<double>& work);

// log p(Z | nu): the chi-square densities of the squared diagonal (the
// normals below it do not depend on the parameters and are left out).
double innovations_log_density(const double* Z, double nu, int32_t n, int32_t T);

// log p(y | path, G): the Gaussian observation density; -Inf when a matrix
// of the path is not positive definite.
double observation_log_density(const Data& data, const double* G, const double* path, std::vector<double>& work);

}  // namespace estimation
}  // namespace ariw
