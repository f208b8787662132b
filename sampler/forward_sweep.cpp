// Conditional particle sweep over t = 1 … T. Particle 1 is the reference
// p_sm0(:,:,t) with precision b_pdinv of it; particles 2 … N are Wishart
// proposals from V0inv at t = 1 and from the transition scale of their
// resampled parent afterwards, with precision the draw W and state W^-1.
// Each particle's log weight is its observation log density (the
// transition/proposal ratio is exactly 0), and the weights are normalised
// exponentials (normalise_shifted where the plain sum fails).
//
// Errors, where the value is first used, per particle in this order: the
// factorisation of the scale ("Coder:MATLAB:posdef", "Coder:MATLAB:square"),
// the extents of pg_c2r and pg_snr, the checks of mywishrnd, the inversion
// of W, the sub-assignment size checks of storing, then the observation
// mean and density. A resampled index of N + 1 fails the range check when
// the parent is gathered.
#include <cstring>

#include "linalg/dims.h"
#include "linalg/elementwise.h"
#include "linalg/pdinv.h"
#include "linalg/small_order.h"
#include "runtime/checks.h"
#include "sampler/particle_lanes.h"
#include "sampler/normalise_shifted.h"
#include "sampler/square_model.h"
#include "sampler/sweep.h"

namespace ariw {

namespace {

struct SweepWork {
  RealArray y, x, pM1, l, e, w, wsq, indx;
  explicit SweepWork(const emlrtStack* sp)
      : y(sp, 1), x(sp, 1), pM1(sp, 1), l(sp, 1), e(sp, 1), w(sp, 1), wsq(sp, 1), indx(sp, 1) {}
};

// Row t (1-based) of a 2-D array as a column.
void row_of(const emlrtStack* sp, const emxArray_real_T* a, int32_T t, const char* name, emxArray_real_T* out,
            const source_location& loc = ARIW_HERE) {
  const int32_T r = a->size[0], c = a->size[1];
  emlrtDynamicBoundsCheckR2012b(t, 1, r, name, sp, loc);
  resize(sp, out, {c}, loc);
  for (int32_T k = 0; k < c; ++k) out->data[k] = a->data[(t - 1) + static_cast<ptrdiff_t>(r) * k];
}

// w = exp(l)/sum(exp(l)), l = pM1 + pT1dqT1 (shifted by max l where the
// plain sum fails). pT1dqT1, the transition over the proposal density, is
// 0 for every particle (each is drawn from its transition), so it is added
// as the constant, not stored: the sum is the same to the bit.
void normalise(const emlrtStack* sp, SweepWork& s) {
  const int32_T N = numel(s.pM1.get());
  constexpr real_T pT1dqT1 = 0.0;
  resize(sp, s.l.get(), {N});
  for (int32_T i = 0; i < N; ++i) s.l->data[i] = s.pM1->data[i] + pT1dqT1;
  resize(sp, s.e.get(), {N});
  if (N > 0) std::memcpy(s.e->data, s.l->data, sizeof(real_T) * static_cast<size_t>(N));
  b_exp(sp, s.e);
  const real_T total = sum(sp, s.e);
  resize(sp, s.w.get(), {N});
  if (plain_sum_failed(total) && normalise_shifted(sp, s.l, s.w)) return;
  for (int32_T i = 0; i < N; ++i) s.w->data[i] = s.e->data[i] / total;
}

// The weights of time t, w, into column t of p_wnt; p_neff(t) = 1/sum(w.^2).
void record(const emlrtStack* sp, int32_T t, emxArray_real_T* p_wnt, emxArray_real_T* p_neff, SweepWork& s) {
  const int32_T N = numel(s.w.get());
  emlrtDynamicBoundsCheckR2012b(t, 1, p_wnt->size[1], "p_wnt", sp);
  const int32_T target[2] = {p_wnt->size[0], 1}, source[2] = {N, 1};
  emlrtSubAssignSizeCheckR2012b(target, 2, source, 2, sp);
  if (N > 0)
    std::memcpy(p_wnt->data + static_cast<ptrdiff_t>(N) * (t - 1), s.w->data, sizeof(real_T) * static_cast<size_t>(N));
  power(sp, s.w, s.wsq);
  emlrtDynamicBoundsCheckR2012b(t, 1, p_neff->size[0], "p_neff", sp);
  p_neff->data[t - 1] = 1.0 / sum(sp, s.wsq);
}

}  // namespace

void forward_sweep(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order, emxArray_real_T* p_st,
                   emxArray_real_T* p_stinv, emxArray_real_T* p_wnt, emxArray_real_T* p_neff, ModelWork& mw,
                   ResampleWork& rw) {
  const int32_T n = in.pg_c2r->size[0], N = in.pg_c2r->size[1], T = in.pg_c2r->size[2];
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  const emxArray_real_T* p_sm0 = in.p_sm0;
  const ptrdiff_t r0 = p_sm0->size[0], c0 = p_sm0->size[1];
  SweepWork s(sp);

  // Slot (i, t), both 1-based, of p_st or p_stinv.
  auto slot = [&](emxArray_real_T* a, int32_T i, int32_T t) {
    return a->data + nn * ((i - 1) + static_cast<ptrdiff_t>(N) * (t - 1));
  };

  // Particle i at time t: proposal (from scale S) or reference, stored, then
  // weighted by its observation density. Its checks report the sweep's line
  // that makes the particle.
  SquareModel* sq = mw.square;
  auto particle = [&](int32_T i, int32_T t, const emxArray_real_T* S, const source_location& loc = ARIW_HERE) {
    const emxArray_real_T* prec;
    const emxArray_real_T* state;
    RealView ref(nullptr, {0, 0});
    if (i > 1) {
      wishart_proposal(sp, in, S, i, t, mw);
      prec = mw.prec;
      state = mw.state;
    } else {
      emlrtDynamicBoundsCheckR2012b(t, 1, p_sm0->size[2], "p_sm0", sp, loc);
      ref->data = p_sm0->data + r0 * c0 * (t - 1);
      ref->size[0] = static_cast<int32_T>(r0);
      ref->size[1] = static_cast<int32_T>(c0);
      ref->allocatedSize = static_cast<int32_T>(r0 * c0);
      b_pdinv(sp, ref, mw.prec, mw.pd);
      prec = mw.prec;
      state = ref;
    }
    // The slots are tested like any indexed assignment: with T = 0 there is
    // no slot for time 1.
    emlrtDynamicBoundsCheckR2012b(i, 1, N, "p_stinv", sp, loc);
    emlrtDynamicBoundsCheckR2012b(t, 1, T, "p_stinv", sp, loc);
    real_T* pinv = slot(p_stinv, i, t);
    store_slice(sp, pinv, n, prec, loc);
    emlrtDynamicBoundsCheckR2012b(i, 1, N, "p_st", sp, loc);
    emlrtDynamicBoundsCheckR2012b(t, 1, T, "p_st", sp, loc);
    real_T* pst = slot(p_st, i, t);
    store_slice(sp, pst, n, state, loc);
    RealView Sigma(pst, {n, n}), Sigmainv(pinv, {n, n});
    observation_mean(sp, in, order, s.x, Sigma, mw);
    s.pM1->data[i - 1] = logmvnpdf(sp, s.y, mw.m, Sigma, Sigmainv, mw.dens);
    emlrtPollInterrupt(sp);
  };

  // t = 1: proposals from the initial law.
  row_of(sp, in.yt, 1, "yt", s.y);
  row_of(sp, in.xt, 1, "xt", s.x);
  // pM1 is not cleared, at this time or any later one: the sweep writes
  // every particle's before normalise reads it.
  resize(sp, s.pM1.get(), {N});
  check_loop_bound(sp, N);
  const int width = sq && small_order(n) ? particle_lanes() : 0;
  // The square path's particles of time t from particle 1 on: in groups (sampler/particle_lanes.h) from
  // particle 2 where the lanes serve, one by one otherwise (and where a group declines). Their precisions
  // go to scratch: p_stinv has no storage there (square_precision).
  auto square_time = [&](int32_T t, const real_T* indx) {
    for (int32_T i = 1; i <= N;) {
      const int g = i >= 2 ? group_width(width, N - i + 1) : 0;
      if (g > 0 && square_group(sp, in, g, i, t, indx, sq->lane_prec, slot(p_st, i, t), s.y->data, s.x->data,
                                *sq, s.pM1->data + (i - 1))) {
        for (int32_T k = i; k < i + g; ++k) emlrtPollInterrupt(sp);
        i += g;
        continue;
      }
      for (const int32_T end = i + (g > 0 ? g : 1); i < end; ++i) {
        s.pM1->data[i - 1] = square_particle(sp, in, i, t, indx, sq->lane_prec, slot(p_st, i, t), s.y->data,
                                             s.x->data, *sq);
        emlrtPollInterrupt(sp);
      }
    }
  };
  if (sq) square_time(1, nullptr);
  for (int32_T i = 1; i <= N && !sq; ++i) particle(i, 1, in.V0inv);
  normalise(sp, s);
  record(sp, 1, p_wnt, p_neff, s);

  check_loop_bound(sp, T);
  for (int32_T t = 2; t <= T; ++t) {
    row_of(sp, in.yt, t, "yt", s.y);
    row_of(sp, in.xt, t, "xt", s.x);

    const emxArray_real_T* uu = in.pg_uu;
    const int32_T Nu = uu->size[0];
    emlrtDynamicBoundsCheckR2012b(t, 1, uu->size[1], "pg_uu", sp);
    RealView u(uu->data + static_cast<ptrdiff_t>(Nu) * (t - 1), {Nu});
    multinomial_resampling(sp, s.w, u, s.indx, rw);
    emlrtDynamicBoundsCheckR2012b(1, 1, numel(s.indx.get()), "indx", sp);
    s.indx->data[0] = 1.0;
    // The parents are read in place from p_st(:,:,:,t-1); every index is
    // tested here, before any particle of time t is made.
    check_loop_bound(sp, Nu);
    for (int32_T k = 0; k < Nu; ++k) particle_index(sp, s.indx->data[k], N, "p_st");

    if (sq) {
      square_new_time(*sq);
      square_gather(s.indx->data, slot(p_st, 1, t - 1), t, *sq);
      square_time(t, s.indx->data);
    }
    for (int32_T i = 1; i <= N && !sq; ++i) {
      emlrtDynamicBoundsCheckR2012b(i, 1, Nu, "Sig0", sp);
      const int32_T parent = static_cast<int32_T>(s.indx->data[i - 1]);
      RealView Sig0(slot(p_st, parent, t - 1), {n, n});
      transition_product(sp, in, Sig0, mw);
      if (i > 1) transition_scale(sp, in, n, mw);
      particle(i, t, mw.S);
    }
    normalise(sp, s);
    record(sp, t, p_wnt, p_neff, s);
    emlrtPollInterrupt(sp);
  }
}

}  // namespace ariw
