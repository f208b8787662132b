#include <optional>

#include "sampler/square_model.h"
#include "sampler/sweep.h"

namespace ariw {

namespace {

int32_T slot_count(const emlrtStack* sp, int32_T n, int32_T N, int32_T T) {
  int32_T count = 1;
  for (int32_T e : {n, n, N, T}) count = emlrtSizeMulR2012b(count, e, sp);
  return count;
}

real_T* reserve(const emlrtStack* sp, int32_T count) {
  void* block = emlrtMallocMex(2 * sizeof(real_T) * static_cast<size_t>(count));
  if (!block) emlrtHeapAllocationErrorR2012b(sp);
  return static_cast<real_T*>(block);
}

// Every particle of every time and its precision (n-by-n-by-N-by-T each),
// kept until the backward draw, in one block of exactly their size. The
// block is not zero-filled: the sweep writes every slot before anything
// reads it. One block rather than two because of how the C library's
// allocator (under Octave too) recycles memory: it hands a freed block back
// to the system when the free memory at the top of its heap exceeds twice
// the largest block it has had to map on its own. As two such blocks, every
// call of a few megabytes found its working arrays handed back and faulted
// them in again page by page (at n = 3, N = 10000, T = 4 some 2,000 faults
// a call, a quarter of its time); as one, the block sets that bound and the
// other working arrays fit beneath it.
class StoredParticles {
 public:
  StoredParticles(const emlrtStack* sp, int32_T n, int32_T N, int32_T T)
      : count_(slot_count(sp, n, N, T)), block_(reserve(sp, count_)), st(block_, {n, n, N, T}),
        stinv(block_ + count_, {n, n, N, T}) {}
  ~StoredParticles() { emlrtFreeMex(block_); }
  StoredParticles(const StoredParticles&) = delete;
  StoredParticles& operator=(const StoredParticles&) = delete;

 private:
  int32_T count_;
  real_T* block_;

 public:
  RealView st, stinv;
};

void update(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order, bool square_path,
            emxArray_real_T* p_sm, emxArray_real_T* p_sminv, emxArray_real_T* p_neff) {
  const int32_T n = in.pg_c2r->size[0], N = in.pg_c2r->size[1], T = in.pg_c2r->size[2];

  StoredParticles stored(sp, n, N, T);
  RealView& p_st = stored.st;
  RealView& p_stinv = stored.stinv;
  RealArray p_wnt(sp, 2);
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
