#include "sampler/sweep.h"

namespace ariw {

void pgibbs_update(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order, emxArray_real_T* p_sm,
                   emxArray_real_T* p_sminv, emxArray_real_T* p_neff) {
  const int32_T n = in.pg_c2r->size[0], N = in.pg_c2r->size[1], T = in.pg_c2r->size[2];

  // Every particle of every time stays stored until the backward draw. The
  // arrays are new, so their first growth hands them over zero-filled (and
  // a Ctrl-C during that fill is seen); a second pass would only cost time.
  RealArray p_st(sp, 4), p_stinv(sp, 4), p_wnt(sp, 2);
  resize(sp, p_st.get(), {n, n, N, T});
  resize(sp, p_stinv.get(), {n, n, N, T});
  resize(sp, p_wnt.get(), {T, N});
  resize(sp, p_neff, {T});
  zero_fill(p_neff);

  ModelWork mw(sp, in);
  ResampleWork rw(sp);
  forward_sweep(sp, in, order, p_st, p_stinv, p_wnt, p_neff, mw, rw);

  resize(sp, p_sm, {n, n, T});
  zero_fill(p_sm);
  resize(sp, p_sminv, {n, n, T});
  zero_fill(p_sminv);
  backward_draw(sp, in, p_st, p_stinv, p_wnt, p_sm, p_sminv, mw, rw);
}

}  // namespace ariw
