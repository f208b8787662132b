/*
 * Moves coefficients between their natural values and shifted, scaled coordinates, and evaluates
 * the joint log density and gradient in those coordinates. A frame is computed once from the data,
 * the prior and a starting covariance, and the same frame must serve both directions of the map
 * and the density, or positions change meaning. The density maps g to G, lets position_log_density
 * supply the path and observation terms, adds the coefficients' prior, then pulls the gradient
 * back through the map. joint_target wraps this for a sampler that passes an untyped context.
 */
#include "estimation/coefficient_gradient.h"

#include <cmath>
#include <limits>

#include "estimation/position.h"

namespace ariw {
namespace estimation {

void coefficient_frame(const Data& data, const Prior& prior, const double* S0, CoefficientFrame& frame) {
  const int32_t n = data.n, T = data.T, p = data.p, k = data.k;
  frame.lbar.resize(n);
  for (int32_t i = 0; i < n; ++i) frame.lbar[i] = xlog(S0[i + i * n]);
  frame.scale.resize(static_cast<size_t>(n) * k);
  for (int32_t j = 0; j < k; ++j) {
    // sum_t v_tj^2: 1 for mu, x_tj^2 for PHI, (log S0_ii - lbar_i)^2 = 0 for B
    double vv = 0.0;
    if (j == 0)
      vv = T;
    else if (j <= p)
      for (int32_t t = 0; t < T; ++t) vv += data.x[t + static_cast<size_t>(j - 1) * T] * data.x[t + static_cast<size_t>(j - 1) * T];
    for (int32_t i = 0; i < n; ++i) {
      const size_t q = i + static_cast<size_t>(j) * n;
      const double sd = prior.coef_sd[q];
      // Prior precision plus data precision, inverted to an sd: sd = 10, vv = 100 and S0_ii = 4
      // give 1 / sqrt(0.01 + 25), about 0.2. With vv = 0 the prior sd comes back.
      frame.scale[q] = 1.0 / std::sqrt(1.0 / (sd * sd) + vv / S0[i + i * n]);
    }
  }
}

void coefficients_from_position(const CoefficientFrame& frame, int32_t n, int32_t k, const double* g, double* G) {
  const size_t nk = static_cast<size_t>(n) * k, b0 = static_cast<size_t>(n) * (k - n);
  for (size_t q = 0; q < nk; ++q) G[q] = frame.scale[q] * g[q];
  // This must follow the scaling, because it needs B itself and not its coordinates. With mu* = 5,
  // B = 0.5 and lbar = 2 in one dimension, mu becomes 4.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) G[i] -= G[b0 + i + static_cast<size_t>(j) * n] * frame.lbar[j];
}

void position_from_coefficients(const CoefficientFrame& frame, int32_t n, int32_t k, const double* G, double* g) {
  const size_t nk = static_cast<size_t>(n) * k, b0 = static_cast<size_t>(n) * (k - n);
  // The first n entries, mu, are left to the loop below, since they need the shift by B lbar added
  // back before the division.
  for (size_t q = n; q < nk; ++q) g[q] = G[q] / frame.scale[q];
  for (int32_t i = 0; i < n; ++i) {
    double mu_star = G[i];
    for (int32_t j = 0; j < n; ++j) mu_star += G[b0 + i + static_cast<size_t>(j) * n] * frame.lbar[j];
    g[i] = mu_star / frame.scale[i];
  }
}

void joint_reserve(JointWork& w, const Data& data) {
  const size_t nk = static_cast<size_t>(data.n) * data.k;
  w.G.resize(nk);
  w.G_bar.resize(nk);
}

double joint_log_density(const Data& data, const Prior& prior, const CoefficientFrame& frame, const double* x,
                         double* grad, JointWork& w) {
  const double minus_inf = -std::numeric_limits<double>::infinity();
  const int32_t n = data.n, T = data.T, p = data.p, k = data.k;
  const size_t nk = static_cast<size_t>(n) * k, b0 = static_cast<size_t>(n) * (1 + p);
  const int64_t Dq = position_size(n, T);
  const double* g = x + Dq;
  // Rejects a non-finite coordinate before it can spread through G into the path's density.
  for (size_t q = 0; q < nk; ++q)
    if (!std::isfinite(g[q])) return minus_inf;
  double *G = w.G.data(), *G_bar = w.G_bar.data();
  coefficients_from_position(frame, n, k, g, G);
  // the observations' part of G's gradient comes with the q-gradient's sweep
  double lp = position_log_density(data, prior, G, x, grad, w.position_work, G_bar);
  if (!std::isfinite(lp)) return minus_inf;
  // The normal's constants are dropped. For G = 3, mean 1 and sd 2, z is 1, so lp loses 0.5 and
  // G_bar loses 0.5.
  for (size_t q = 0; q < nk; ++q) {
    const double z = (G[q] - prior.coef_mean[q]) / prior.coef_sd[q];
    lp -= 0.5 * z * z;
    if (grad) G_bar[q] -= z / prior.coef_sd[q];
  }
  if (!grad) return lp;
  // Through G = [mu* - B lbar, PHI, B] and the scales.
  double* g_bar = grad + Dq;
  // With mu* held, raising B_ij lowers mu_i by lbar_j, hence the extra term in B's gradient. It
  // reads the unscaled gradient of mu, so the scales are applied only afterwards.
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) G_bar[b0 + i + static_cast<size_t>(j) * n] -= G_bar[i] * frame.lbar[j];
  for (size_t q = 0; q < nk; ++q) {
    g_bar[q] = frame.scale[q] * G_bar[q];
    if (!std::isfinite(g_bar[q])) return minus_inf;
  }
  return lp;
}

// ctx must point to a JointTarget whose four pointers are set and whose work was sized by
// joint_reserve for the same data.
double joint_target(const double* x, double* grad, void* ctx) {
  JointTarget& t = *static_cast<JointTarget*>(ctx);
  return joint_log_density(*t.data, *t.prior, *t.frame, x, grad, *t.work);
}

}  // namespace estimation
}  // namespace ariw
