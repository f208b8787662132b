// Gateway of the sampler plug-ins (pg_sampler for R2016a, pg_sampler_r2017a
// for R2017a): pgibbs_ruvo_fast7e_mex(p_sm0, yt, xt, nu, A, C, mu, PHI, B,
// V0inv, pg_c2r, pg_snr, pg_uu, pg_uu0) -> [p_sm, p_sminv, p_neff].
// Compiled once per build release; the releases differ only in the order of
// the shape checks on mu.
#include "binding/gateway_companions.h"
#include "sampler/pgibbs.h"

using namespace ariw;

namespace {

#if ARIW_BUILD_RELEASE == 0x2017A
constexpr MuCheckOrder kMuOrder = MuCheckOrder::ColumnsFirst;
#else
constexpr MuCheckOrder kMuOrder = MuCheckOrder::AfterProduct;
#endif

// Listed in the order of prhs. The refusals print the literals passed to wrap_array and
// wrap_scalar below, so a renamed input must change in both places.
const char* const kInputNames[] = {"p_sm0", "yt",    "xt",     "nu",     "A",     "C",    "mu",
                                   "PHI",   "B",     "V0inv",  "pg_c2r", "pg_snr", "pg_uu", "pg_uu0"};
const EntryInfo kEntry = {"pgibbs_ruvo_fast7e_mex", 14, 3, kInputNames};
const char* const kResolved[] = {"pgibbs_ruvo_fast7e_mex", "pdinv", "mywishrnd", "logmvnpdf",
                                 "logiwishpdf_propto", "multinomial_resampling", "itriu", "chol",
                                 "mldivide", "mtimes", "det", nullptr};

// The root stays null until initialize_call points it at the storage in the last member.
ModuleState g_module = {
    {true, false, ARIW_BUILD_RELEASE, nullptr, "pgibbs_ruvo_fast7e_mex", nullptr, false}, nullptr, {}};

}  // namespace

// The entry on records instead of host arrays: the class, complex, sparse and extent checks are
// made by the conversion function below, so a direct caller must bring well-formed records.
ARIW_EXPORT void pgibbs_ruvo_fast7e_mex(const emlrtStack* sp, const emxArray_real_T* p_sm0,
                                        const emxArray_real_T* yt, const emxArray_real_T* xt, real_T nu,
                                        const emxArray_real_T* A, const emxArray_real_T* C,
                                        const emxArray_real_T* mu, const emxArray_real_T* PHI,
                                        const emxArray_real_T* B, const emxArray_real_T* V0inv,
                                        const emxArray_real_T* pg_c2r, const emxArray_real_T* pg_snr,
                                        const emxArray_real_T* pg_uu, const emxArray_real_T* pg_uu0,
                                        emxArray_real_T* p_sm, emxArray_real_T* p_sminv,
                                        emxArray_real_T* p_neff) {
  // The fields are filled by position, and nearly all arguments share one type, so a swapped pair
  // would compile without complaint. Keep this order in step with SamplerInputs.
  const SamplerInputs in{p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, pg_c2r, pg_snr, pg_uu, pg_uu0};
  pgibbs_update(sp, in, kMuOrder, p_sm, p_sminv, p_neff);
}

namespace {

void pgibbs_ruvo_fast7e_mex_api(const emlrtStack* sp, const mxArray* const prhs[], mxArray* plhs[]) {
  // take_extents writes nd sizes into a record, so each input record is made with the same number
  // of dimensions as its wrap_array call passes.
  RealArray p_sm0(sp, 3), yt(sp, 2), xt(sp, 2), A(sp, 2), C(sp, 2), mu(sp, 2), PHI(sp, 2), B(sp, 2),
      V0inv(sp, 2), pg_c2r(sp, 3), pg_snr(sp, 3), pg_uu(sp, 2), pg_uu0(sp, 2);
  RealArray p_sm(sp, 3), p_sminv(sp, 3), p_neff(sp, 1);
  wrap_array(sp, prhs[0], "p_sm0", 3, p_sm0);
  wrap_array(sp, prhs[1], "yt", 2, yt);
  wrap_array(sp, prhs[2], "xt", 2, xt);
  // The one input passed by value; an empty array is refused too, since its element count is 0 and
  // not 1.
  const real_T nu = wrap_scalar(sp, prhs[3], "nu");
  wrap_array(sp, prhs[4], "A", 2, A);
  wrap_array(sp, prhs[5], "C", 2, C);
  wrap_array(sp, prhs[6], "mu", 2, mu);
  wrap_array(sp, prhs[7], "PHI", 2, PHI);
  wrap_array(sp, prhs[8], "B", 2, B);
  wrap_array(sp, prhs[9], "V0inv", 2, V0inv);
  wrap_array(sp, prhs[10], "pg_c2r", 3, pg_c2r);
  wrap_array(sp, prhs[11], "pg_snr", 3, pg_snr);
  wrap_array(sp, prhs[12], "pg_uu", 2, pg_uu);
  wrap_array(sp, prhs[13], "pg_uu0", 2, pg_uu0);
  // Calling the exported entry keeps the choice of kMuOrder in one place for both routes.
  pgibbs_ruvo_fast7e_mex(sp, p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, pg_c2r, pg_snr, pg_uu, pg_uu0, p_sm,
                         p_sminv, p_neff);
  // Reached only when the sampler has returned normally. If it throws, the output slots stay null
  // and run_gateway raises the error after the records have unwound.
  plhs[0] = hand_over(p_sm, 3);
  plhs[1] = hand_over(p_sminv, 3);
  // A one-dimensional record gets a second extent of 1, so 50 values arrive as a 50-by-1 column.
  plhs[2] = hand_over(p_neff, 1);
}

}  // namespace

ARIW_DEFINE_COMPANIONS(pgibbs_ruvo_fast7e_mex)
