// Horizon 1: Sigma_1 is not drawn, so every path starts from the same
// levels y0(:,1) + B*log(diag(Sigma_1)); the levels with innovations add
// chol(Sigma_1, 'lower')*levelshocks(:,:,1).
#include <cstring>

#include "linalg/chol.h"
#include "linalg/diag.h"
#include "linalg/dims.h"
#include "linalg/mtimes.h"
#include "linalg/repmat.h"
#include "response/model.h"

namespace ariw {

// Reads SIG1 and logSIG1diag, which must already be in w, and sets sz.T, the bound of the caller's
// horizon loop.
void horizon_one(const emlrtStack* sp, const ResponseInputs& in, ResponseSizes& sz, ResponseWork& w,
                 emxArray_real_T* irfSIGtemp1, emxArray_real_T* irflogSIGtemp1) {
  const int32_T n = sz.n, K = sz.K;

  // Result and level arrays.
  const int32_T T = whole_int32(sp, in.nlength, "nlength");
  // nlength = 0 passes this check and gives empty arrays; the bounds check of index 1 against T
  // further down then refuses it.
  emlrtNonNegativeCheckR2012b(in.nlength, "nlength", sp);
  sz.T = T;
  resize(sp, w.irftemp1.get(), {n, K, T});
  zero_fill(w.irftemp1.get());
  resize(sp, irfSIGtemp1, {n, n, T});
  zero_fill(irfSIGtemp1);
  resize(sp, irflogSIGtemp1, {n, n, T});
  zero_fill(irflogSIGtemp1);
  resize(sp, w.irftemp2.get(), {n, K, T});
  zero_fill(w.irftemp2.get());
  const int32_T nn = n * n, nK = n * K;

  emlrtDynamicBoundsCheckR2012b(1, 1, cols(in.y0), "y0", sp);
  mtimes(sp, in.B, w.logSIG1diag, w.Blog);
  // Column-major storage puts y0(:,1) first, so the data pointer with a length of rows(y0) selects
  // just that column.
  plus_vectors(sp, in.y0->data, rows(in.y0), w.Blog->data, rows(w.Blog.get()), w.base);
  b_repmat(sp, w.base, static_cast<real_T>(K), w.baseK);
  emlrtDynamicBoundsCheckR2012b(1, 1, T, "irftemp1", sp);
  {
    // The rows of baseK come from y0 and B, not from n, so the shapes are compared before the copy
    // of n*K elements.
    const int32_T target[2] = {n, K}, source[2] = {rows(w.baseK.get()), cols(w.baseK.get())};
    emlrtSubAssignSizeCheckR2012b(target, 2, source, 2, sp);
    if (nK > 0) std::memcpy(w.irftemp1->data, w.baseK->data, sizeof(real_T) * static_cast<size_t>(nK));
  }
  emlrtDynamicBoundsCheckR2012b(1, 1, T, "irfSIGtemp1", sp);
  if (nn > 0) std::memcpy(irfSIGtemp1->data, w.SIG1->data, sizeof(real_T) * static_cast<size_t>(nn));
  {
    // The view lets b_diag write straight into the first page of the result, without a temporary.
    RealView page(irflogSIGtemp1->data, {n, n});
    b_diag(sp, w.logSIG1diag, page);
  }
  chol(sp, w.SIG1, w.R1, Triangle::Lower);
  const emxArray_real_T* levelshocks = in.levelshocks;
  const int32_T lsRows = levelshocks->size[0], lsCols = levelshocks->size[1];
  emlrtDynamicBoundsCheckR2012b(1, 1, levelshocks->size[2], "levelshocks", sp);
  {
    RealView shocks(levelshocks->data, {lsRows, lsCols});
    mtimes(sp, w.R1, shocks, w.Reps);
    const int32_T bs[2] = {rows(w.baseK.get()), cols(w.baseK.get())};
    // Equal shapes are required before the loop indexes both arrays with q: with K = 100, a
    // levelshocks of 50 columns stops here instead of being read past its end.
    const int32_T rs[2] = {rows(w.Reps.get()), cols(w.Reps.get())};
    emlrtSizeEqCheckNDR2012b(bs, rs, 2, sp);
    const int32_T target[2] = {n, K};
    emlrtSubAssignSizeCheckR2012b(target, 2, bs, 2, sp);
    for (int32_T q = 0; q < nK; ++q) w.irftemp2->data[q] = w.baseK->data[q] + w.Reps->data[q];
  }

  // One covariance per path, all equal to Sigma_1 before the first draw.
  const real_T counts[3] = {1.0, 1.0, static_cast<real_T>(K)};
  c_repmat(sp, w.SIG1, counts, w.SIG1k);
  resize(sp, w.SIG1diag.get(), {n, K});
  zero_fill(w.SIG1diag.get());
}

}  // namespace ariw
