// Gateway of the generator plug-ins (iw_innovations, iw_innovations_r2016a):
// gen_Inuwishinv(c2r, snr) -> Inuwishinv. Compiled once per build release.
#include "binding/gateway_companions.h"
#include "generator/gen_Inuwishinv.h"

using namespace ariw;

namespace {

const char* const kInputNames[] = {"c2r", "snr"};
const EntryInfo kEntry = {"gen_Inuwishinv", 2, 1, kInputNames};
// The null ends the list: mex_fcn_properties counts the names up to it.
const char* const kResolved[] = {"gen_Inuwishinv", "itriu", "pdinv", "chol", "mldivide", "mtimes", nullptr};

ModuleState g_module = {{true, false, ARIW_BUILD_RELEASE, nullptr, "gen_Inuwishinv", nullptr, false}, nullptr, {}};

// run_gateway has already checked that there are 2 inputs and has made 1 output slot, so the fixed
// indexes stay in range; change them together with the counts in kEntry.
void gen_Inuwishinv_api(const emlrtStack* sp, const mxArray* const prhs[], mxArray* plhs[]) {
  RealArray c2r(sp, 3), snr(sp, 3), Inuwishinv(sp, 4);
  wrap_array(sp, prhs[0], "c2r", 3, c2r);
  wrap_array(sp, prhs[1], "snr", 3, snr);
  gen_Inuwishinv(sp, c2r, snr, Inuwishinv);
  plhs[0] = hand_over(Inuwishinv, 4);
}

}  // namespace

ARIW_DEFINE_COMPANIONS(gen_Inuwishinv)
