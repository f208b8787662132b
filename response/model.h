// The response analysis as its steps, with the record of the call's inputs
// and the working arrays the steps share (created once per call):
//
//   impulse       the impulse and the covariance of horizon 1, Sigma_1;
//   horizon_one   the result arrays and horizon 1 of every path;
//   horizon_lags  the lag horizons of horizon t;
//   path_step     one step of one path: its lag vectors, its Sigma_t and
//                 its two levels;
//   horizon_means the path means of Sigma_t and log(diag(Sigma_t));
//   path_summary  the path mean and variance of the levels.
//
// condi_exp_logdiag2017withUNC runs them in this order; each check sits in
// the step that first uses the value, so the order of the errors is the
// order of the steps.
#pragma once

#include "sampling/iwscale.h"
#include "response/iwstep.h"

namespace ariw {

struct ResponseInputs {
  const emxArray_real_T* A;
  const emxArray_real_T* B;
  const emxArray_real_T* C;
  const emxArray_real_T* PHI;
  const emxArray_real_T* mu;
  real_T nu;
  real_T nlength;
  real_T nirf;
  const emxArray_real_T* y0;
  const emxArray_real_T* SIG0;
  const emxArray_real_T* sig0;
  const emxArray_real_T* Q;
  const emxArray_real_T* L;
  const emxArray_real_T* D;
  const emxArray_real_T* Inuwishinv;
  const emxArray_real_T* levelshocks;
};

// Sizes derived at entry: n = rows(PHI), p = cols(PHI)/n (a double, not
// rounded), m = n(n+1)/2 computed as ((n + 1)*n)*0.5, K = the paths (third
// extent of Inuwishinv). T, the horizons, is set by horizon_one once
// nlength has passed its checks.
struct ResponseSizes {
  int32_T n;
  real_T dn;  // n as a double
  real_T p;
  real_T m;
  int32_T K;
  int32_T T;
};

ResponseSizes response_sizes(const ResponseInputs& in);

struct ResponseWork {
  // The impulse and Sigma_1.
  RealArray selector, Sinv1, vcvvol, cholvcv, impact, laad, cvec, vechC, Ls, sum1, Is, sig1, Dsig;
  RealArray SIG1, logSIG1diag;
  // Horizon 1.
  RealArray Blog, base, baseK, R1, Reps;
  // The level paths (n-by-K-by-T), the current covariance of every path
  // (n-by-n-by-K) and its log-variances (n-by-K).
  RealArray irftemp1, irftemp2, SIG1k, SIG1diag;
  // The lag horizons of the current horizon and one step of a path.
  RealArray lagsA, lagsB, XXX1, XXX2, S, Snew, logd, Blogd, mub, PX1, PX2, Rk, Re;
  // Summaries over paths.
  RealArray meanlog, pathstat;
  IwscaleWork scale;
  IwstepWork step;
  ResponseWork(const emlrtStack* sp, const ResponseInputs& in);
};

// selector, Sinv1 = iwscale(A, C, nu, n, SIG0), vcvvol, its lower Cholesky
// factor times Q, sig1 = (vech(C) + LAAD*sig0) + impact*selector, and
// Sigma_1 = reshape(D*sig1, n, n) with its log-variances.
void impulse(const emlrtStack* sp, const ResponseInputs& in, const ResponseSizes& sz, ResponseWork& w);

// Sizes and zeroes the level paths and the two covariance results (checking
// nlength and setting sz.T), writes horizon 1 (levels, Sigma_1 and its
// log-variances), and gives every path the covariance Sigma_1.
void horizon_one(const emlrtStack* sp, const ResponseInputs& in, ResponseSizes& sz, ResponseWork& w,
                 emxArray_real_T* irfSIGtemp1, emxArray_real_T* irflogSIGtemp1);

// lagsA = t-1:-1:1 (while p >= t, the only horizons that read it; empty
// after), lagsB = t-1:-1:t-p.
void horizon_lags(const emlrtStack* sp, const ResponseSizes& sz, int32_T t, ResponseWork& w);

// Path k at horizon t (both 1-based): lag vectors from the earlier horizons,
// Sigma_t = iwstep(iwscale(Sigma_{t-1}), Inuwishinv(:,:,k,t)), its
// log-variances, and the levels irftemp1(:,k,t) and irftemp2(:,k,t).
void path_step(const emlrtStack* sp, const ResponseInputs& in, const ResponseSizes& sz, int32_T t, int32_T k,
               ResponseWork& w);

// Page t of irfSIGtemp1 and irflogSIGtemp1: the path means of Sigma_t and
// the diagonal matrix of the path means of its log-variances.
void horizon_means(const emlrtStack* sp, const ResponseSizes& sz, int32_T t, ResponseWork& w,
                   emxArray_real_T* irfSIGtemp1, emxArray_real_T* irflogSIGtemp1);

// irfmean1 = squeeze(mean(irftemp1, 2)), irfvar2 = squeeze(var(irftemp2, 0, 2)).
void path_summary(const emlrtStack* sp, ResponseWork& w, emxArray_real_T* irfmean1, emxArray_real_T* irfvar2);

// Helpers of the steps.

// A scalar argument used as a 32-bit count or index: whole, and within the
// 32-bit range (a value beyond it is refused like a non-whole one).
int32_T whole_int32(const emlrtStack* sp, real_T x, const char* name, const source_location& loc = ARIW_HERE);

// y = a + b for two vectors of equal length (the host's size check first).
void plus_vectors(const emlrtStack* sp, const real_T* a, int32_T na, const real_T* b, int32_T nb,
                  emxArray_real_T* y, const source_location& loc = ARIW_HERE);

// True when every extent the path loop reads fits n, K and nlength (A, B, C
// n-by-n; PHI n-by-(n*p) with p whole; mu n-by-1; y0 with n rows and at
// least p columns; Inuwishinv n-by-n-by-K-by-(>= nlength); levelshocks
// n-by-K-by-(>= nlength)): then no extent or index check of a path step can
// fail, and path_step_square makes the same step on dense storage with only
// the checks that depend on values (the two factorisations, the logarithm),
// to the same bits. square_reserve sizes the step's working arrays once.
bool path_loop_fits(const ResponseInputs& in, const ResponseSizes& sz);
void square_reserve(const emlrtStack* sp, const ResponseSizes& sz, ResponseWork& w);
void path_step_square(const emlrtStack* sp, const ResponseInputs& in, const ResponseSizes& sz, int32_T t, int32_T k,
                      ResponseWork& w);

// The n elements of column (k, t), both 1-based, of an n-by-K-by-T array.
inline real_T* column(const emxArray_real_T* a, int32_T n, int32_T K, int32_T k, int32_T t) {
  return a->data + static_cast<ptrdiff_t>(n) * ((k - 1) + static_cast<ptrdiff_t>(K) * (t - 1));
}

}  // namespace ariw
