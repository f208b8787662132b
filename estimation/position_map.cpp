/*
 * Maps both ways between one flat vector q and a model's parameters plus a path of T n-by-n
 * matrices. q holds the parameter coordinates first, then n(n+1)/2 numbers per time step. Both
 * directions build each step's scale factor M from the prior or the preceding path matrix, so a
 * step's numbers mean the same either way.
 */
#include <cmath>

#include "estimation/coordinates.h"
#include "estimation/dense.h"
#include "estimation/position.h"

namespace ariw {
namespace estimation {

bool bartlett_from_position(const double* wz, double dof, int32_t n, double* Z) {
  return bartlett_from_position_scaled(wz, dof, nullptr, n, Z);
}

void position_from_bartlett(const double* Z, double dof, int32_t n, double* wz) {
  // Diagonal terms fill the first n slots, then the entries below the diagonal follow column by
  // column: n = 3 gives 3 + 3.
  double* z = wz + n;
  for (int32_t j = 0; j < n; ++j) {
    // dof must exceed n - 1 to keep k positive. With dof = 10, j = 2 and zjj = 4, k is 8 and the
    // result is xlog(2) / 0.5.
    const double k = dof - j, zjj = Z[j + j * n];
    wz[j] = xlog(zjj * zjj / k) / std::sqrt(2.0 / k);
    for (int32_t i = j + 1; i < n; ++i) *z++ = Z[i + j * n];
  }
}

bool path_from_position(const Prior& prior, const double* q, int32_t n, int32_t T, Params& P, double* path,
                        std::vector<double>& work) {
  const size_t nn = static_cast<size_t>(n) * n;
  const int32_t block = n * (n + 1) / 2;
  if (work.size() < 5 * nn) work.resize(5 * nn);
  double *psi = work.data(), *M = psi + nn, *Z = M + nn, *H = Z + nn;
  if (!params_from_coordinates(q, n, P, psi)) return false;
  const double* wz = q + coordinate_count(n);
  for (int32_t t = 0; t < T; ++t, wz += block) {
    if (t == 0 ? !chol_lower(prior.V0.data(), M, n)
               : !transition_scale(P.a.data(), P.C.data(), P.nu - n - 1, path + nn * (t - 1), n, psi, M))
      return false;
    if (!bartlett_from_position(wz, t == 0 ? prior.nu0 : P.nu, n, Z)) return false;
    bartlett_inverse_product(M, Z, n, H, path + nn * t);
    // Stops before a NaN or infinity can enter the next step's scale; by then P and the earlier
    // matrices are already overwritten.
    for (size_t i = 0; i < nn; ++i)
      if (!std::isfinite(path[nn * t + i])) return false;
  }
  return true;
}

bool position_from_path(const Params& P, const Prior& prior, const double* path, int32_t n, int32_t T, double* q,
                        std::vector<double>& work) {
  const size_t nn = static_cast<size_t>(n) * n;
  const int32_t block = n * (n + 1) / 2;
  if (work.size() < 7 * nn) work.resize(7 * nn);
  double *psi = work.data(), *M = psi + nn, *Z = M + nn, *scratch = Z + nn;
  if (!coordinates_from_params(P, n, q, scratch)) return false;
  double* wz = q + coordinate_count(n);
  for (int32_t t = 0; t < T; ++t, wz += block) {
    if (t == 0 ? !chol_lower(prior.V0.data(), M, n)
               : !transition_scale(P.a.data(), P.C.data(), P.nu - n - 1, path + nn * (t - 1), n, psi, M))
      return false;
    if (!bartlett_factor(M, path + nn * t, n, Z, scratch)) return false;
    position_from_bartlett(Z, t == 0 ? prior.nu0 : P.nu, n, wz);
  }
  return true;
}

}  // namespace estimation
}  // namespace ariw
