// Gateway of the response plug-ins (logvol_response, logvol_response_r2016a):
// condi_exp_logdiag2017withUNC(A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0,
// sig0, Q, L, D, Inuwishinv, levelshocks)
//   -> [irfmean1, irfSIGtemp1, irflogSIGtemp1, irfvar2, nanscalar].
// Compiled once per build release.
#include "binding/gateway_companions.h"
#include "response/condi_exp_logdiag2017withUNC.h"

using namespace ariw;

namespace {

// Listed in the order of prhs: the name at position i belongs to prhs[i] and matches the name
// given to the wrap call for it below.
const char* const kInputNames[] = {"A",    "B",   "C", "PHI", "mu", "nu", "nlength", "nirf",       "y0",
                                   "SIG0", "sig0", "Q", "L",   "D",  "Inuwishinv", "levelshocks"};
// 16 and 5 are the input and output counts; they must change together with the name table and with
// the prhs and plhs indices used below.
const EntryInfo kEntry = {"condi_exp_logdiag2017withUNC", 16, 5, kInputNames};
const char* const kResolved[] = {"condi_exp_logdiag2017withUNC", "iwscale", "vcvcalc", "vech", "vec", "LAAD",
                                 "iwstep", "chol", "mtimes", "kron", "repmat", "reshape", "colon", "diag",
                                 "log", "mean", "var", "squeeze", nullptr};

ModuleState g_module = {
    {true, false, ARIW_BUILD_RELEASE, nullptr, "condi_exp_logdiag2017withUNC", nullptr, false}, nullptr, {}};

// Works in three stages: wrap the inputs, compute, hand over the results. The entries of plhs are
// assigned only after the computation has returned, so an exception from it leaves them untouched.
// prhs must hold 16 entries and plhs must have room for 5, as all are used unconditionally.
void condi_exp_logdiag2017withUNC_api(const emlrtStack* sp, const mxArray* const prhs[], mxArray* plhs[]) {
  // The second constructor argument is the number of dimensions. It agrees with the rank passed to
  // wrap_array for the same input: 4 for Inuwishinv, 3 for levelshocks, 2 for the others.
  RealArray A(sp, 2), B(sp, 2), C(sp, 2), PHI(sp, 2), mu(sp, 2), y0(sp, 2), SIG0(sp, 2), sig0(sp, 2), Q(sp, 2),
      L(sp, 2), D(sp, 2), Inuwishinv(sp, 4), levelshocks(sp, 3);
  RealArray irfmean1(sp, 2), irfSIGtemp1(sp, 3), irflogSIGtemp1(sp, 3), irfvar2(sp, 2);
  wrap_array(sp, prhs[0], "A", 2, A);
  wrap_array(sp, prhs[1], "B", 2, B);
  wrap_array(sp, prhs[2], "C", 2, C);
  wrap_array(sp, prhs[3], "PHI", 2, PHI);
  wrap_array(sp, prhs[4], "mu", 2, mu);
  const real_T nu = wrap_scalar(sp, prhs[5], "nu");
  const real_T nlength = wrap_scalar(sp, prhs[6], "nlength");
  const real_T nirf = wrap_scalar(sp, prhs[7], "nirf");
  wrap_array(sp, prhs[8], "y0", 2, y0);
  wrap_array(sp, prhs[9], "SIG0", 2, SIG0);
  wrap_array(sp, prhs[10], "sig0", 2, sig0);
  wrap_array(sp, prhs[11], "Q", 2, Q);
  wrap_array(sp, prhs[12], "L", 2, L);
  wrap_array(sp, prhs[13], "D", 2, D);
  wrap_array(sp, prhs[14], "Inuwishinv", 4, Inuwishinv);
  wrap_array(sp, prhs[15], "levelshocks", 3, levelshocks);
  real_T nanscalar = 0.0;
  condi_exp_logdiag2017withUNC(sp, A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, Inuwishinv,
                               levelshocks, irfmean1, irfSIGtemp1, irflogSIGtemp1, irfvar2, &nanscalar);
  // The order of plhs is the order of the entry's outputs, and each rank repeats the one its array
  // was built with. The fifth output is a plain scalar, so it gets a new host array instead.
  plhs[0] = hand_over(irfmean1, 2);
  plhs[1] = hand_over(irfSIGtemp1, 3);
  plhs[2] = hand_over(irflogSIGtemp1, 3);
  plhs[3] = hand_over(irfvar2, 2);
  plhs[4] = mxCreateDoubleScalar(nanscalar);
}

}  // namespace

ARIW_DEFINE_COMPANIONS(condi_exp_logdiag2017withUNC)
