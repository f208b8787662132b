// The response analysis, step by step (response/model.h). Every working
// array is created once at entry; the path loop only resizes them to extents
// they already hold, so after the first horizon nothing is allocated.
#include "response/condi_exp_logdiag2017withUNC.h"

#include "response/model.h"
#include "runtime/checks.h"

using namespace ariw;

void condi_exp_logdiag2017withUNC(const emlrtStack* sp, const emxArray_real_T* A, const emxArray_real_T* B,
                                  const emxArray_real_T* C, const emxArray_real_T* PHI, const emxArray_real_T* mu,
                                  real_T nu, real_T nlength, real_T nirf, const emxArray_real_T* y0,
                                  const emxArray_real_T* SIG0, const emxArray_real_T* sig0,
                                  const emxArray_real_T* Q, const emxArray_real_T* L, const emxArray_real_T* D,
                                  const emxArray_real_T* Inuwishinv, const emxArray_real_T* levelshocks,
                                  emxArray_real_T* irfmean1, emxArray_real_T* irfSIGtemp1,
                                  emxArray_real_T* irflogSIGtemp1, emxArray_real_T* irfvar2, real_T* nanscalar) {
  const ResponseInputs in{A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, Inuwishinv, levelshocks};
  ResponseSizes sz = response_sizes(in);
  ResponseWork w(sp, in);

  impulse(sp, in, sz, w);
  horizon_one(sp, in, sz, w, irfSIGtemp1, irflogSIGtemp1);

  const int32_T T = sz.T;
  // lagsA grows to t - 1 elements for the largest horizon t <= p; reserving
  // them now keeps its growth out of the horizon loop.
  if (T > 1 && sz.p >= 2.0) resize(sp, w.lagsA.get(), {1, sz.p >= T ? T - 1 : static_cast<int32_T>(sz.p) - 1});
  emlrtForLoopVectorCheckR2012b(2.0, 1.0, static_cast<real_T>(T), sp);
  check_loop_bound(sp, T);
  check_loop_bound(sp, sz.K);
  // Where every extent fits, the path steps run on dense storage.
  const bool square = path_loop_fits(in, sz);
  if (square) square_reserve(sp, sz, w);
  for (int32_T t = 2; t <= T; ++t) {
    horizon_lags(sp, sz, t, w);
    for (int32_T k = 1; k <= sz.K; ++k) {
      if (square) {
        path_step_square(sp, in, sz, t, k, w);
      } else {
        path_step(sp, in, sz, t, k, w);
      }
      emlrtPollInterrupt(sp);
    }
    horizon_means(sp, sz, t, w, irfSIGtemp1, irflogSIGtemp1);
    emlrtPollInterrupt(sp);
  }

  path_summary(sp, w, irfmean1, irfvar2);
  *nanscalar = host_nan();
}
