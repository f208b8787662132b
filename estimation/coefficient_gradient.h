// The coefficients inside the gradient-based sampler's position, so that a
// trajectory moves G = [mu, PHI, B] (n-by-k) together with (a, C, nu) and
// the path. B loads log diag Sigma_t in the mean, so B, mu and the level of
// the path are strongly coupled; the coordinates undo the linear part of
// that coupling and put every coefficient on a comparable scale:
//   g_ij = G*_ij / s_ij,   G* = [mu + B lbar, PHI, B],
// lbar (n) a constant of the chain (log diag of the start's residual
// covariance S0: the mean of log diag Sigma_t is near it, so mu* is the
// mean at a typical t and barely moves with B) and s_ij the coefficient's
// sd in the Gaussian conditional at the start with the other coefficients
// held (1 / sqrt of the precision's diagonal at Sigma_t = S0, the shifted
// regressor of B then 0, so s = prior sd for B): the prior sd of mu is
// vague, many times its posterior sd, far from the scale of the innovations.
// The map is linear and fixed, so its Jacobian is a constant.
//
// The joint position is x = [q (position.h); g (n k values)], its density
//   log p(q, G | y) = position_log_density(G, q) + log N(vec G; m0, diag(s0)^2)
// up to a constant. Given q the path is fixed and the gradient in G is
//   sum_t Sigma_t^-1 e_t v_t' - (G - m0) ./ s0.^2,  e_t = y_t - G v_t,
// v_t = [1; x_t; log diag Sigma_t]; the gradient in q at that G is the one
// of position_log_density (B's effect on the path's adjoints included).
#pragma once

#include <cstdint>
#include <vector>

#include "estimation/model.h"

namespace ariw {
namespace estimation {

struct CoefficientFrame {
  std::vector<double> lbar;   // n
  std::vector<double> scale;  // n-by-k
};

// The frame of a chain from the data, the prior and the start's residual
// covariance S0 (n-by-n, positive diagonal).
void coefficient_frame(const Data& data, const Prior& prior, const double* S0, CoefficientFrame& frame);

// G (n-by-k) from its coordinates g, and back.
void coefficients_from_position(const CoefficientFrame& frame, int32_t n, int32_t k, const double* g, double* G);
void position_from_coefficients(const CoefficientFrame& frame, int32_t n, int32_t k, const double* G, double* g);

// Work space of joint_log_density, sized once by joint_reserve.
struct JointWork {
  std::vector<double> G, G_bar, position_work;
};

void joint_reserve(JointWork& w, const Data& data);

// log p(q, G | y) up to a constant at x = [q; g] and its gradient into grad
// (position_size + n k values) unless grad is null; -Inf outside the
// support (grad then unspecified).
double joint_log_density(const Data& data, const Prior& prior, const CoefficientFrame& frame, const double* x,
                         double* grad, JointWork& w);

// joint_log_density as the target of a NUTS transition (nuts.h): ctx is a
// JointTarget.
struct JointTarget {
  const Data* data;
  const Prior* prior;
  const CoefficientFrame* frame;
  JointWork* work;
};

double joint_target(const double* x, double* grad, void* ctx);

}  // namespace estimation
}  // namespace ariw
