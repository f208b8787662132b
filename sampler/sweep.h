// The two phases of the update.
#pragma once

#include "sampler/model.h"
#include "sampling/multinomial_resampling.h"

namespace ariw {

// Fills p_st, p_stinv (n-by-n-by-N-by-T), p_wnt (N-by-T: column t holds the
// weights p_wnt(t,i) of time t) and p_neff (T);
// on the square path (mw.square) p_stinv is neither written nor read, and
// needs no storage.
void forward_sweep(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order, emxArray_real_T* p_st,
                   emxArray_real_T* p_stinv, emxArray_real_T* p_wnt, emxArray_real_T* p_neff, ModelWork& mw,
                   ResampleWork& rw);

// Fills every slice of p_sm and p_sminv (n-by-n-by-T) from the stored
// particles.
void backward_draw(const emlrtStack* sp, const SamplerInputs& in, const emxArray_real_T* p_st,
                   const emxArray_real_T* p_stinv, const emxArray_real_T* p_wnt, emxArray_real_T* p_sm,
                   emxArray_real_T* p_sminv, ModelWork& mw, ResampleWork& rw);

}  // namespace ariw
