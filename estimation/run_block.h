// A block of iterations of one chain of the estimator over packed arrays,
// whatever host calls it (the MEX plug-in estimate_block, the Python module):
//   [state, draws, paths, info, ess] = run_block (y, x, prior, start, settings, state)
// runs up to settings(10) iterations of one chain (chain.h) from `state`
// (empty: the chain's start from `start`) and returns the new state, the
// kept draws of those iterations ([a; vec C; nu; vec G] by column), their
// paths (n-by-n-by-T-by-kept, or empty), one column per iteration of
// [accepted; loglik; min ESS; failures; log scale; accepted path-conditioned;
// filter-based moves still on; accepted innovation-held], and the summed
// effective sample sizes of the filter over the chain's kept and warm-up
// iterations so far (T-by-2; carried in the state, so that they are summed
// in iteration order however the chain is split into calls).
// Sampler nuts has ten info rows: [accept statistic; log density of the
// position at the chosen point; tree depth; failures; log step size;
// accepted path-conditioned; divergent (0 or 1); accepted innovation-held;
// leapfrog steps; energy (the Hamiltonian at the chosen point)]; its ESS
// columns are 0 (it runs no filter).
//   prior    [vec coef_mean; vec coef_sd; A_beta(2); C_dof; vec C_mean; nu_gamma(2); vec V0; nu0]
//   start    [vec G0; vec S0]   (least-squares fit and residual covariance)
//   settings [sampler (1 pmmh, 2 gibbs, 3 nuts, 4 nuts with the coefficients
//             inside its position, 5 and 6 as 3 and 4 with a dense metric
//             on the parameters); particles; burnin; total; thin; m;
//             chain; steps; target acceptance; iterations in this call; keep paths;
//             path steps; innovation steps; seed (m whole numbers)]
//            for nuts (3 to 6), steps is the maximum tree depth (1 .. 20) and the
//            target the accept statistic its step size aims at; particles
//            are not used.
// All randomness comes from the counter-based streams keyed by (seed key,
// chain), so any split of a chain into calls gives the same draws.
//
// Bad inputs raise "ariw:estimator:badInput"; the interrupt poll runs once
// per iteration. The outputs are owned records of 2, 2, 4, 2 and 2
// dimensions, resized here.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {
namespace estimation {

struct BlockInputs {
  const emxArray_real_T* y;         // T-by-n
  const emxArray_real_T* x;         // T-by-p, or empty
  const emxArray_real_T* prior;
  const emxArray_real_T* start;
  const emxArray_real_T* settings;
  const emxArray_real_T* state;     // empty: start the chain
};

struct BlockOutputs {
  emxArray_real_T* state;
  emxArray_real_T* draws;
  emxArray_real_T* paths;
  emxArray_real_T* info;
  emxArray_real_T* ess;
};

void run_block(const emlrtStack* sp, const BlockInputs& in, const BlockOutputs& out);

}  // namespace estimation
}  // namespace ariw
