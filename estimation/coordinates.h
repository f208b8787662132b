// The map between the sampler's coordinates phi (model.h) and (a, C, nu),
// and the log prior density in phi: prior of (a, C, nu) times the Jacobian.
#pragma once

#include "estimation/model.h"

namespace ariw {
namespace estimation {

// (a, C, nu) from phi; false when C = Sbar .* (1 - a a') is not positive
// definite (outside the support: the prior density there is 0).
bool params_from_coordinates(const double* phi, int32_t n, Params& out, double* work);

// phi from (a, C, nu); false when they are outside the support.
bool coordinates_from_params(const Params& p, int32_t n, double* phi, double* work);

// log prior of (a, C, nu) at phi plus log |d(a, C, nu) / d phi|; -Inf
// outside the support. work: 3 n^2 doubles.
double log_prior_coordinates(const double* phi, const Prior& prior, int32_t n, Params& scratch,
                             double* work);

}  // namespace estimation
}  // namespace ariw
