#include <cstring>
#include <optional>

#include "runtime/kept_block.h"

#include "sampler/square_model.h"
#include "sampler/sweep.h"

namespace ariw {

namespace {

int32_T slot_count(const emlrtStack* sp, int32_T n, int32_T N, int32_T T) {
  int32_T count = 1;
  for (int32_T e : {n, n, N, T}) count = emlrtSizeMulR2012b(count, e, sp);
  return count;
}

// Every particle of every time and, on the general path, its precision
// (n-by-n-by-N-by-T each), kept until the backward draw, the weights of
// every time (N-by-T: a time's weights are one contiguous column, written
// once by the sweep and read once by the backward draw, where rows of a
// T-by-N array would touch every line of it at every time), and, for the
// square path, its scales, marks and parents (square_storage), all in the
// plug-in's kept block (runtime/kept_block.h), which a chain of calls of one
// size reuses instead of having it mapped, faulted in and unmapped on every
// call. The block is not zero-filled: the sweep writes every slot and every
// time's weights before any is read.
struct StoredParticles {
  int32_T slots, weights;  // n*n*N*T and T*N, checked before any view is made
  RealView st, stinv, wnt;
  real_T* square_doubles = nullptr;
  int32_T* square_ints = nullptr;
  StoredParticles(const emlrtStack* sp, int32_T n, int32_T N, int32_T T, bool square, bool keep_scales)
      : slots(slot_count(sp, n, N, T)), weights(emlrtSizeMulR2012b(T, N, sp)), st(nullptr, {n, n, N, T}),
        stinv(nullptr, {n, n, N, T}), wnt(nullptr, {N, T}) {
    const size_t count = static_cast<size_t>(slots), arrays = square ? 1 : 2;
    const size_t doubles = arrays * count + static_cast<size_t>(weights) +
                           (square ? ariw::square_doubles(n, N, T, keep_scales) : 0);
    const size_t ints = square ? ariw::square_ints(N, T) : 0;
    char* block = static_cast<char*>(kept_block(sp, sizeof(real_T) * doubles + sizeof(int32_T) * ints));
    real_T* d = reinterpret_cast<real_T*>(block);
    st->data = d;
    stinv->data = square ? nullptr : d + count;
    wnt->data = d + arrays * count;
    if (square) {
      square_doubles = wnt->data + weights;
      square_ints = reinterpret_cast<int32_T*>(d + doubles);
    }
  }
};

void update(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order, bool square_path,
            emxArray_real_T* p_sm, emxArray_real_T* p_sminv, emxArray_real_T* p_neff) {
  const int32_T n = in.pg_c2r->size[0], N = in.pg_c2r->size[1], T = in.pg_c2r->size[2];

  const bool square_fits = square_path && well_formed(in);
  StoredParticles stored(sp, n, N, T, square_fits, square_fits && square_keeps_scales(in));
  RealView& p_st = stored.st;
  RealView& p_stinv = stored.stinv;
  RealView& p_wnt = stored.wnt;
  zeros_exact(sp, p_neff, {T});

  ModelWork mw(sp, in);
  std::optional<SquareModel> square;
  if (square_fits) {
    square.emplace(sp, in);
    square_storage(*square, stored.square_doubles, stored.square_ints);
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
