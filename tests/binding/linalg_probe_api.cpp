// Test-only plug-in that exposes the library's dense kernels to Octave, built
// and linked exactly as a deliverable is (static ILP64 BLAS/LAPACKE, hidden,
// -Bsymbolic), so that an Octave test can check that every BLAS and LAPACK
// call binds inside the plug-in and not to the host's 32-bit copy.
//
//   y = linalg_probe (op, A, B)   op: "det", "mldivide", "chol", "cholL",
//                                 "pdinv", "mtimes"; B is ignored where the
//                                 kernel takes one operand.
//   [Ainv, Uinv] = linalg_probe ("pdinv", A, [])
#include <string>

#include "binding/gateway.h"
#include "linalg/chol.h"
#include "linalg/det.h"
#include "linalg/mldivide.h"
#include "linalg/mtimes.h"
#include "linalg/pdinv.h"

using namespace ariw;

namespace {

const char* const kInputNames[] = {"op", "A", "B"};
const EntryInfo kEntry = {"linalg_probe", 3, 2, kInputNames};

ModuleState g_module = {{true, false, 0x2017A, nullptr, "linalg_probe", nullptr, false}, nullptr, {}};

void linalg_probe_api(const emlrtStack* sp, const mxArray* const prhs[], mxArray* plhs[]) {
  char* text = mxArrayToString(prhs[0]);
  const std::string op = text ? text : "";
  mxFree(text);
  RealArray A(sp, 2), B(sp, 2), Y(sp, 2), Z(sp, 2);
  wrap_array(sp, prhs[1], "A", 2, A);
  wrap_array(sp, prhs[2], "B", 2, B);
  if (op == "det") {
    LuWork w(sp);
    plhs[0] = mxCreateDoubleScalar(det(sp, A, w));
    return;
  }
  if (op == "mldivide") {
    LuWork w(sp);
    mldivide(sp, A, B, Y, w);
  } else if (op == "chol" || op == "cholL") {
    chol(sp, A, Y, op == "chol" ? Triangle::Upper : Triangle::Lower);
  } else if (op == "pdinv") {
    PdinvWork w(sp);
    pdinv(sp, A, Y, Z, w);
    plhs[1] = hand_over(Z, 2);
  } else if (op == "mtimes") {
    mtimes(sp, A, B, Y);
  } else {
    emlrtErrMsgIdAndTxt(sp, "ariw:probe:unknownOperation", {op});
  }
  plhs[0] = hand_over(Y, 2);
}

void initialize() { initialize_call(g_module); }
void terminate() { terminate_call(g_module); }

}  // namespace

ARIW_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  run_gateway(kEntry, g_module, initialize, terminate, terminate, linalg_probe_api, nlhs, plhs, nrhs, prhs);
}
