// Gateway of the estimator's preparation:
//   [G, S, se, collinear, prior] = estimate_prepare (y, x, lags, shrink)
// the inputs wrapped as records and handed to prepare_model
// (estimation/prepare_model.h, which says what each holds), its results
// handed back to the host.
#include "binding/gateway_companions.h"
#include "estimation/prepare_model.h"

using namespace ariw;
using namespace ariw::estimation;

namespace {

const char* const kInputNames[] = {"y", "x", "lags", "shrink"};
const EntryInfo kEntry = {"estimate_prepare", 4, 5, kInputNames};
const char* const kResolved[] = {"estimate_prepare", "least_squares", "default_prior", nullptr};

ModuleState g_module = {{true, false, ARIW_BUILD_RELEASE, nullptr, "estimate_prepare", nullptr, false}, nullptr, {}};

void estimate_prepare_api(const emlrtStack* sp, const mxArray* const prhs[], mxArray* plhs[]) {
  RealArray y(sp, 2), x(sp, 2), lags(sp, 2), shrink(sp, 2);
  wrap_array(sp, prhs[0], "y", 2, y);
  wrap_array(sp, prhs[1], "x", 2, x);
  wrap_array(sp, prhs[2], "lags", 2, lags);
  wrap_array(sp, prhs[3], "shrink", 2, shrink);
  RealArray G(sp, 2), S(sp, 2), se(sp, 2), collinear(sp, 2), prior(sp, 2);
  prepare_model(sp, {y, x, lags, shrink}, {G, S, se, collinear, prior});
  plhs[0] = hand_over(G, 2);
  plhs[1] = hand_over(S, 2);
  plhs[2] = hand_over(se, 2);
  plhs[3] = hand_over(collinear, 2);
  plhs[4] = hand_over(prior, 2);
}

}  // namespace

ARIW_DEFINE_COMPANIONS(estimate_prepare)
