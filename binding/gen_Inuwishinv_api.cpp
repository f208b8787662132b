// Gateway of the generator plug-ins (iw_innovations, iw_innovations_r2016a):
// gen_Inuwishinv(c2r, snr) -> Inuwishinv. Compiled once per build release.
#include "binding/gateway.h"
#include "generator/gen_Inuwishinv.h"

#ifndef ARIW_BUILD_RELEASE
#error "ARIW_BUILD_RELEASE must be 0x2016A or 0x2017A"
#endif

using namespace ariw;

namespace {

const char* const kInputNames[] = {"c2r", "snr"};
const EntryInfo kEntry = {"gen_Inuwishinv", 2, 1, kInputNames};
const char* const kResolved[] = {"gen_Inuwishinv", "itriu", "pdinv", "chol", "mldivide", "mtimes", nullptr};

ModuleState g_module = {{true, false, ARIW_BUILD_RELEASE, nullptr, "gen_Inuwishinv", nullptr, false}, nullptr, {}};

void gen_Inuwishinv_api(const emlrtStack* sp, const mxArray* const prhs[], mxArray* plhs[]) {
  RealArray c2r(sp, 3), snr(sp, 3), Inuwishinv(sp, 4);
  wrap_array(sp, prhs[0], "c2r", 3, c2r);
  wrap_array(sp, prhs[1], "snr", 3, snr);
  gen_Inuwishinv(sp, c2r, snr, Inuwishinv);
  plhs[0] = hand_over(Inuwishinv, 4);
}

}  // namespace

ARIW_EXPORT void gen_Inuwishinv_initialize(void) { initialize_call(g_module); }
ARIW_EXPORT void gen_Inuwishinv_terminate(void) { terminate_call(g_module); }
ARIW_EXPORT void gen_Inuwishinv_atexit(void) {
  initialize_call(g_module);
  terminate_call(g_module);
}

ARIW_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  run_gateway(kEntry, g_module, gen_Inuwishinv_initialize, gen_Inuwishinv_terminate, gen_Inuwishinv_atexit,
              gen_Inuwishinv_api, nlhs, plhs, nrhs, prhs);
}

ARIW_EXPORT mxArray* emlrtMexFcnProperties(void) { return mex_fcn_properties(kEntry, ARIW_BUILD_RELEASE, kResolved); }

#if ARIW_BUILD_RELEASE == 0x2017A
ARIW_EXPORT void mexfilerequiredapiversion(unsigned int* buildRelease, unsigned int* targetApiVersion) {
  *buildRelease = 0x2017A;
  *targetApiVersion = 0x07300000;
}
#endif
