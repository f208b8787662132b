// The position of the gradient-based sampler: (a, C, nu) and the path in
// unconstrained coordinates, all of R^D with D = d + T n (n + 1) / 2:
//   q = [phi (d values, the coordinates of model.h);
//        for t = 1..T: w_t (n values), z_t (n (n - 1) / 2 values)].
// The path follows from q deterministically (a non-centred parametrisation):
//   Sigma_t = M_t (Z_t Z_t')^-1 M_t',
//   M_1 = chol(V0), M_t = chol((nu - n - 1)(C + A Sigma_t-1 A)) for t >= 2,
// Z_t lower triangular (the Bartlett factor of noncentred.h): Z_t(i,i) =
// sqrt(c_ti), c_ti = k exp(sqrt(2 / k) w_ti), k = d_t - i (0-based i,
// d_1 = nu0, d_t = nu), so that c_ti ~ chi-square(k) when w_ti has the
// density below and w is roughly standard normal whatever k; below the
// diagonal z_t, column by column. Given G, the target density of q is
//   log prior(phi) (coordinates.h: prior of (a, C, nu) x Jacobian)
//   + sum_t [ sum_i (log chi2(c_ti; k) + log c_ti + log sqrt(2 / k))
//             + log N(z_t; 0, I) + log N(y_t; G v_t, Sigma_t) ],
// v_t = [1; x_t; log diag Sigma_t].
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "estimation/model.h"
#include "estimation/scalar_math.h"

namespace ariw {
namespace estimation {

inline int64_t position_size(int32_t n, int32_t T) {
  return coordinate_count(n) + static_cast<int64_t>(T) * n * (n + 1) / 2;
}

// Z_t (lower, n*n; the strict upper triangle set to 0) from the block of q
// of one time, wz = [w_t; z_t], with d_t = dof; false when a value is not
// finite or a degree of freedom d_t - i is not positive.
bool bartlett_from_position(const double* wz, double dof, int32_t n, double* Z);

// The same with root_i = sqrt(2 / (dof - i)) given (callers that keep them
// across times), or computed here when root is null.
inline bool bartlett_from_position_scaled(const double* wz, double dof, const double* root, int32_t n, double* Z) {
  const double* z = wz + n;
  for (int32_t j = 0; j < n; ++j) {
    const double k = dof - j;
    if (!(k > 0.0)) return false;
    const double c = k * xexp((root ? root[j] : std::sqrt(2.0 / k)) * wz[j]);
    if (!(c > 0.0) || !std::isfinite(c)) return false;
    for (int32_t i = 0; i < j; ++i) Z[i + j * n] = 0.0;
    Z[j + j * n] = std::sqrt(c);
    for (int32_t i = j + 1; i < n; ++i) {
      if (!std::isfinite(*z)) return false;
      Z[i + j * n] = *z++;
    }
  }
  return true;
}

// The block [w_t; z_t] from Z_t (the inverse of bartlett_from_position).
void position_from_bartlett(const double* Z, double dof, int32_t n, double* wz);

// (a, C, nu) into P and the path (n*n*T) from q; false when a scale is not
// positive definite or a value is not finite.
bool path_from_position(const Prior& prior, const double* q, int32_t n, int32_t T, Params& P,
                        double* path, std::vector<double>& work);

// q from (a, C, nu) and the path (the inverse of path_from_position); false
// when a matrix is not positive definite.
bool position_from_path(const Params& P, const Prior& prior, const double* path, int32_t n,
                        int32_t T, double* q, std::vector<double>& work);

// log p(q | G, y) up to a constant (the value is log p(q) + log p(y | q, G),
// every normalising constant kept: only log p(y | G) is left out), and its gradient into grad (D values)
// unless grad is null; -Inf outside the support (grad then unspecified).
// With grad, G_grad (n-by-k) unless null receives the gradient in G of the
// observations' term, sum_t Sigma_t^-1 e_t v_t' with e_t = y_t - G v_t
// (the prior of G is not part of this density); it leaves grad's bits as
// they are without it.
double position_log_density(const Data& data, const Prior& prior, const double* G, const double* q,
                            double* grad, std::vector<double>& work, double* G_grad = nullptr);

// The same computation through the loops of run-time order only, which
// position_log_density replaces by kernels of fixed order at n = 1 to 6;
// both give the same bits (the tests compare them).
double position_log_density_generic(const Data& data, const Prior& prior, const double* G, const double* q,
                                    double* grad, std::vector<double>& work, double* G_grad = nullptr);

}  // namespace estimation
}  // namespace ariw
