// log of prod_{t >= 2} IW(Sigma_t; nu, (nu - n - 1)(C + A Sigma_t-1 A)): the
// density of the path's transitions, normalising constants included (they
// depend on nu). The target of (a, C, nu) given the path.
#pragma once

#include <vector>

#include "estimation/model.h"

namespace ariw {
namespace estimation {

// inverse and logdet as path_factors gives them; -Inf when a transition
// scale is not positive definite.
double transition_log_density(const Params& P, const double* path, const double* inverse, const double* logdet,
                              int32_t n, int32_t T, std::vector<double>& work);

}  // namespace estimation
}  // namespace ariw
