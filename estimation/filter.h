// The observation-adapted particle filter of the path Sigma_1..T given
// (a, C, nu) and G. Write e_t = y_t - mu - PHI x_t - B l_t with l_t the log
// diagonal of the conditional mean of Sigma_t given the parent. The inverse-
// Wishart transition is conjugate to N(e_t; 0, Sigma_t): a parent with
// transition scale Psi predicts e_t by a multivariate t density (nu - n + 1
// degrees of freedom, scale Psi / (nu - n + 1)), and Sigma_t | e_t is
// IW(nu + 1, Psi + e_t e_t'). The filter resamples parents by their
// predictive weights and draws from that posterior (fully adapted when B =
// 0); for B != 0 each new particle carries the weight
//   N(y_t - mu - PHI x_t - B log diag Sigma_t; 0, Sigma_t) / N(e_t; 0, Sigma_t).
// The product over t of the mean weights is an unbiased estimate of the
// likelihood p(y | a, C, nu, G). Resampling is multinomial, conditional on a
// reference path in the conditional run (particle 0 keeps it).
#pragma once

#include <cstdint>
#include <vector>

#include "estimation/model.h"
#include "estimation/random_stream.h"

namespace ariw {
namespace estimation {

// Working storage of one filter run, sized once per call.
struct FilterWork {
  int32_t n = 0, T = 0, N = 0;
  std::vector<double> sigma;      // n*n*N*T: particle i at time t
  std::vector<double> logw;       // N*T: normalised log weights
  std::vector<double> logdet_psi; // N*T: log |Psi| of parent i at t-1 (for t >= 1)
  std::vector<int32_t> ancestor;  // N*T
  std::vector<double> ess;        // T: effective sample size of the weights
  std::vector<double> e0;         // n*T: y_t - mu - PHI x_t
  // per-time scratch
  std::vector<double> psi, psi_chol, evec, lv, cumw, scratch;
  std::vector<int32_t> buckets;
  std::vector<GammaLaw> laws;     // n: the chi-square constants of the Bartlett factor at this step
  // the lanes (estimation/filter_lanes.h): the factor of Psi + e e' of
  // every parent, made with its weight, whether it exists, and the
  // Bartlett factors of a group's particles
  std::vector<double> factor, zlanes;
  std::vector<uint8_t> factor_ok;
};

void filter_reserve(FilterWork& w, int32_t n, int32_t T, int32_t N);

// Runs the filter; with `reference` (n*n*T) it is the conditional filter
// that keeps that path as particle 0. Returns the log likelihood estimate,
// -Inf when a transition scale or a particle is not positive definite (a
// rejected proposal, never a crash).
double run_filter(const Data& data, const Params& P, const Prior& prior, FilterWork& w,
                  RandomStream& rs, const double* reference);

// A path from the filter's output into path (n*n*T): by backward simulation
// (after the conditional run) or by the ancestry of one final particle.
// Backward simulation returns false when its weights degenerate.
bool backward_draw(const Params& P, FilterWork& w, RandomStream& rs, double* path);
void lineage_draw(FilterWork& w, RandomStream& rs, double* path);

}  // namespace estimation
}  // namespace ariw
