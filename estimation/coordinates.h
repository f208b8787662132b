// The map between the sampler's coordinates phi (model.h) and (a, C, nu),
// and the log prior density in phi: prior of (a, C, nu) times the Jacobian.
#pragma once

#include "estimation/model.h"

namespace ariw {
namespace estimation {

// (a, C, nu) into raw storage (a: n, C: n*n, nu) from phi; chol(C) is left
// at work + n*n (work: 2 n^2 doubles); false as params_from_coordinates.
bool unpack_coordinates(const double* phi, int32_t n, double* a, double* C, double* nu, double* work);

// (a, C, nu) from phi; false when C = Sbar .* (1 - a a') is not positive
// definite (outside the support: the prior density there is 0).
bool params_from_coordinates(const double* phi, int32_t n, Params& out, double* work);

// phi from (a, C, nu); false when they are outside the support.
bool coordinates_from_params(const Params& p, int32_t n, double* phi, double* work);

// log prior of (a, C, nu) at phi plus log |d(a, C, nu) / d phi|; -Inf
// outside the support. work: 3 n^2 doubles.
double log_prior_coordinates(const double* phi, const Prior& prior, int32_t n, Params& scratch,
                             double* work);

// The same value as log_prior_coordinates, without a Params (nothing
// allocated), and its gradient with respect to phi into grad (d values)
// unless grad is null. work: 8 n^2 + 4 n doubles.
double log_prior_coordinates_gradient(const double* phi, const Prior& prior, int32_t n, double* grad,
                                      double* work);

// Reverse mode through phi -> (a, C, nu): given the partial derivatives of
// a function of (a, C, nu) (a_bar: n, C_bar: n*n, every entry of C taken as
// its own input, nu_bar), adds its gradient with respect to phi to
// phi_bar. a is logistic(phi_i), as unpack_coordinates gives it.
void coordinates_adjoint(const double* phi, int32_t n, const double* a, const double* a_bar,
                         const double* C_bar, double nu_bar, double* phi_bar);

}  // namespace estimation
}  // namespace ariw
