// Summaries over the K paths: per horizon, the mean covariance and the mean
// log-variances; at the end, the mean and the variance of the levels.
#include "linalg/diag.h"
#include "linalg/mean.h"
#include "linalg/squeeze.h"
#include "linalg/var.h"
#include "response/model.h"

namespace ariw {

void horizon_means(const emlrtStack* sp, const ResponseSizes& sz, int32_T t, ResponseWork& w,
                   emxArray_real_T* irfSIGtemp1, emxArray_real_T* irflogSIGtemp1) {
  const int32_T n = sz.n, nn = n * n;
  {
    RealView page(irfSIGtemp1->data + static_cast<ptrdiff_t>(nn) * (t - 1), {n, n});
    mean(sp, w.SIG1k, page);
  }
  b_mean(sp, w.SIG1diag, w.meanlog);
  {
    RealView page(irflogSIGtemp1->data + static_cast<ptrdiff_t>(nn) * (t - 1), {n, n});
    b_diag(sp, w.meanlog, page);
  }
}

void path_summary(const emlrtStack* sp, ResponseWork& w, emxArray_real_T* irfmean1, emxArray_real_T* irfvar2) {
  c_mean(sp, w.irftemp1, w.pathstat);
  squeeze(sp, w.pathstat, irfmean1);
  var(sp, w.irftemp2, w.pathstat);
  squeeze(sp, w.pathstat, irfvar2);
}

}  // namespace ariw
