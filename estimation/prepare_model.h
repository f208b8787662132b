// What the estimator's hosts (ariw_estimate's build_model, ariw.estimate)
// need of the data before the chains start, computed once here so that
// every host gets the same bits:
//   [G, S, se, collinear, prior] = prepare_model (y, x, lags, shrink)
// y (T-by-n) and x (T-by-p: n * lags lags, then the exogenous columns, or
// empty) are the data as the block call reads them; shrink is [own_lag
// (n); tightness; cross; decay], the settings of the default coefficient
// prior. Returns the least-squares fit (least_squares.h: G n-by-(1+p), S
// n-by-n, se n-by-(1+p)), collinear = [smallest eigenvalue of the
// residual correlation; its eigenvector (n); 1 for each series that makes
// S singular, else 0 (n)] (collinearity.h) and the default prior packed as
// the block call reads it (default_prior.h).
//
// The hosts check the user's arguments first; what still arrives wrong
// raises "ariw:estimator:badInput". The outputs are owned 2-dimensional
// records, resized here.
#pragma once

#include "runtime/emx_array.h"

namespace ariw {
namespace estimation {

struct PrepareInputs {
  const emxArray_real_T* y;
  const emxArray_real_T* x;
  const emxArray_real_T* lags;
  const emxArray_real_T* shrink;
};

struct PrepareOutputs {
  emxArray_real_T* G;
  emxArray_real_T* S;
  emxArray_real_T* se;
  emxArray_real_T* collinear;
  emxArray_real_T* prior;
};

void prepare_model(const emlrtStack* sp, const PrepareInputs& in, const PrepareOutputs& out);

}  // namespace estimation
}  // namespace ariw
