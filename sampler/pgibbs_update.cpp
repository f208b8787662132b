#include <optional>

#include "sampler/square_model.h"
#include "sampler/sweep.h"

namespace ariw {

namespace {

void update(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order, bool square_path,
            emxArray_real_T* p_sm, emxArray_real_T* p_sminv, emxArray_real_T* p_neff) {
  const int32_T n = in.pg_c2r->size[0], N = in.pg_c2r->size[1], T = in.pg_c2r->size[2];

  // Every particle of every time stays stored until the backward draw.
  // Their sizes are known, so they are allocated at exactly that size; the
  // arrays are new, so the allocation hands them over zero-filled (and a
  // Ctrl-C during that fill is seen), with no second pass.
  RealArray p_st(sp, 4), p_stinv(sp, 4), p_wnt(sp, 2);
  zeros_exact(sp, p_st.get(), {n, n, N, T});
  zeros_exact(sp, p_stinv.get(), {n, n, N, T});
  zeros_exact(sp, p_wnt.get(), {T, N});
  zeros_exact(sp, p_neff, {T});

  ModelWork mw(sp, in);
  std::optional<SquareModel> square;
  if (square_path && well_formed(in)) {
    square.emplace(sp, in);
    mw.square = &*square;
  }
  ResampleWork rw(sp);
  forward_sweep(sp, in, order, p_st, p_stinv, p_wnt, p_neff, mw, rw);

  zeros_exact(sp, p_sm, {n, n, T});
  zeros_exact(sp, p_sminv, {n, n, T});
  backward_draw(sp, in, p_st, p_stinv, p_wnt, p_sm, p_sminv, mw, rw);
}

}  // namespace

void pgibbs_update(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order, emxArray_real_T* p_sm,
                   emxArray_real_T* p_sminv, emxArray_real_T* p_neff) {
  update(sp, in, order, true, p_sm, p_sminv, p_neff);
}

void pgibbs_update_general(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order,
                           emxArray_real_T* p_sm, emxArray_real_T* p_sminv, emxArray_real_T* p_neff) {
  update(sp, in, order, false, p_sm, p_sminv, p_neff);
}

}  // namespace ariw
