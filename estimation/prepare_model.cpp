// The estimator's preparation over array records (prepare_model.h).
#include "estimation/prepare_model.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "estimation/collinearity.h"
#include "estimation/default_prior.h"
#include "estimation/input_checks.h"
#include "estimation/least_squares.h"
#include "runtime/host.h"

namespace ariw {
namespace estimation {

namespace {

// Sizes the record before copying, since resize may replace its data; v must hold rows * cols
// doubles in the record's own column-major order. An empty result is resized but not copied.
void copy_out(const emlrtStack* sp, emxArray_real_T* a, int32_t rows, int32_t cols, const double* v) {
  resize(sp, a, {rows, cols});
  if (rows > 0 && cols > 0) std::memcpy(a->data, v, static_cast<size_t>(rows) * cols * sizeof(double));
}

}  // namespace

void prepare_model(const emlrtStack* sp, const PrepareInputs& in, const PrepareOutputs& out) {
  const emxArray_real_T *y = in.y, *x = in.x;
  const int32_t T = y->size[0], n = y->size[1];
  if (T < 1 || n < 1 || n > 64) bad_input(sp, "y must be T-by-n with T >= 1 and 1 <= n <= 64");
  if (numel(x) != 0 && x->size[0] != T) bad_input(sp, "x must have as many rows as y");
  // An empty x of any shape means no regressors, which is why its row count is checked only when
  // it has elements.
  const int32_t p = numel(x) == 0 ? 0 : x->size[1];
  // Leaves at least one residual degree of freedom after the intercept: p = 2 needs T of 4 or
  // more.
  if (!(T > 1 + p)) bad_input(sp, "y needs more rows than regressors (1 + columns of x)");
  need_finite(sp, y, "y");
  need_finite(sp, x, "x");
  if (numel(in.lags) != 1) bad_input(sp, "lags must be a scalar");
  const double lv = in.lags->data[0];
  // Also rejects NaN and infinity, and bounds lv before the cast to int32_t. With n = 3 and p = 7,
  // lags can be at most 2, leaving one exogenous column.
  if (!(lv == std::floor(lv) && lv >= 0 && lv * n <= p)) bad_input(sp, "lags must be a whole number with n * lags <= columns of x");
  const int32_t lags = static_cast<int32_t>(lv);
  if (numel(in.shrink) != n + 3) bad_input(sp, "shrink must be [own_lag (n); tightness; cross; decay]");
  need_finite(sp, in.shrink, "shrink");
  const double* sv = in.shrink->data;
  Shrinkage shrink;
  shrink.own_lag.assign(sv, sv + n);
  shrink.tightness = sv[n];
  shrink.cross = sv[n + 1];
  shrink.decay = sv[n + 2];
  if (!(shrink.tightness > 0 && shrink.cross >= 0 && shrink.decay >= 0))
    bad_input(sp, "shrink: tightness must be positive, cross and decay at least 0");

  LeastSquaresFit fit;
  // The fit comes first because its S feeds both the collinearity check and the default prior.
  least_squares(y->data, p ? x->data : nullptr, T, n, p, fit);
  std::vector<double> mean(n), sd(n);
  column_moments(y->data, T, n, mean.data(), sd.data());
  Collinearity col;
  residual_collinearity(fit.S.data(), sd.data(), n, col);
  std::vector<double> prior;
  default_prior(y->data, p ? x->data : nullptr, T, n, p, lags, fit.S.data(), shrink, prior);

  // For n = 2 this is five values: the eigenvalue, two weights, then two flags.
  std::vector<double> c(1 + 2 * static_cast<size_t>(n));
  c[0] = col.eig;
  for (int32_t i = 0; i < n; ++i) {
    c[1 + i] = col.weights[i];
    c[1 + n + i] = col.singular[i] ? 1.0 : 0.0;
  }
  // Outputs are touched only once every result has been computed, so rejected input leaves them as
  // they were.
  copy_out(sp, out.G, n, 1 + p, fit.G.data());
  copy_out(sp, out.S, n, n, fit.S.data());
  copy_out(sp, out.se, n, 1 + p, fit.se.data());
  copy_out(sp, out.collinear, static_cast<int32_t>(c.size()), 1, c.data());
  copy_out(sp, out.prior, static_cast<int32_t>(prior.size()), 1, prior.data());
}

}  // namespace estimation
}  // namespace ariw
