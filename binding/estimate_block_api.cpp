// Gateway of the estimator plug-in:
//   [state, draws, paths, info, ess] = estimate_block (y, x, prior, start, settings, state)
// the inputs wrapped as records and handed to run_block
// (estimation/run_block.h, which says what each holds), its results handed
// back to the host.
#include "binding/gateway_companions.h"
#include "estimation/run_block.h"

using namespace ariw;
using namespace ariw::estimation;

namespace {

const char* const kInputNames[] = {"y", "x", "prior", "start", "settings", "state"};
const EntryInfo kEntry = {"estimate_block", 6, 5, kInputNames};
const char* const kResolved[] = {"estimate_block", "run_filter", "coef_draw", nullptr};

ModuleState g_module = {{true, false, ARIW_BUILD_RELEASE, nullptr, "estimate_block", nullptr, false}, nullptr, {}};

void estimate_block_api(const emlrtStack* sp, const mxArray* const prhs[], mxArray* plhs[]) {
  RealArray y(sp, 2), x(sp, 2), prior(sp, 2), start(sp, 2), settings(sp, 2), state(sp, 2);
  wrap_array(sp, prhs[0], "y", 2, y);
  wrap_array(sp, prhs[1], "x", 2, x);
  wrap_array(sp, prhs[2], "prior", 2, prior);
  wrap_array(sp, prhs[3], "start", 2, start);
  wrap_array(sp, prhs[4], "settings", 2, settings);
  wrap_array(sp, prhs[5], "state", 2, state);
  RealArray state_out(sp, 2), draws(sp, 2), paths(sp, 4), info(sp, 2), ess(sp, 2);
  run_block(sp, {y, x, prior, start, settings, state}, {state_out, draws, paths, info, ess});
  plhs[0] = hand_over(state_out, 2);
  plhs[1] = hand_over(draws, 2);
  plhs[2] = hand_over(paths, 4);
  plhs[3] = hand_over(info, 2);
  plhs[4] = hand_over(ess, 2);
}

}  // namespace

ARIW_DEFINE_COMPANIONS(estimate_block)
