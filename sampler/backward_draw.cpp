// Backward simulation through the stored particles: j_T is drawn with
// probabilities p_wnt(T,:), and each earlier j_t with probabilities
// proportional to p_wnt(t,i)·exp(pT1(i)), pT1(i) the inverse-Wishart
// transition log density of the state chosen at t + 1 given particle i at
// t, up to terms free of i. The chosen matrices are copied bit for bit into
// p_sm and p_sminv.
//
// Errors: the index check on pg_uu0 (T first); the transition scale's
// product and extent checks; "Coder:toolbox:ElFunDomainError" ("log") for a
// scale of negative determinant; a draw of N + 1 (a uniform no cumulative
// weight exceeds, NaN weights included) fails the range check.
#include <cstring>
#include <limits>

#include "linalg/elementwise.h"
#include "linalg/small_order.h"
#include "runtime/checks.h"
#include "sampler/particle_lanes.h"
#include "sampler/normalise_shifted.h"
#include "sampler/square_model.h"
#include "sampler/sweep.h"

namespace ariw {

namespace {

// Copies slot j of time t into slice t of p_sm and p_sminv.
void emit(const emlrtStack* sp, const real_T* st, const real_T* stinv, int32_T n, int32_T t,
          emxArray_real_T* p_sm, emxArray_real_T* p_sminv) {
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  emlrtDynamicBoundsCheckR2012b(t, 1, p_sm->size[2], "p_sm", sp);
  if (nn > 0) std::memcpy(p_sm->data + nn * (t - 1), st, sizeof(real_T) * static_cast<size_t>(nn));
  emlrtDynamicBoundsCheckR2012b(t, 1, p_sminv->size[2], "p_sminv", sp);
  if (nn > 0) std::memcpy(p_sminv->data + nn * (t - 1), stinv, sizeof(real_T) * static_cast<size_t>(nn));
}

}  // namespace

void backward_draw(const emlrtStack* sp, const SamplerInputs& in, const emxArray_real_T* p_st,
                   const emxArray_real_T* p_stinv, const emxArray_real_T* p_wnt, emxArray_real_T* p_sm,
                   emxArray_real_T* p_sminv, ModelWork& mw, ResampleWork& rw) {
  const int32_T n = p_st->size[0], N = p_st->size[2], T = p_st->size[3];
  const ptrdiff_t nn = static_cast<ptrdiff_t>(n) * n;
  const int32_T Tw = p_wnt->size[1];
  const emxArray_real_T* uu0 = in.pg_uu0;
  const int32_T nuu0 = numel(uu0);
  auto offset = [&](int32_T j, int32_T t) { return nn * ((j - 1) + static_cast<ptrdiff_t>(N) * (t - 1)); };

  RealArray r(sp, 2), pT1(sp, 2), g(sp, 2), v(sp, 2);

  // Time T: the final filter weights.
  emlrtDynamicBoundsCheckR2012b(T, 1, Tw, "p_wnt", sp);
  resize(sp, r.get(), {1, N});
  if (N > 0)
    std::memcpy(r->data, p_wnt->data + static_cast<ptrdiff_t>(N) * (T - 1), sizeof(real_T) * static_cast<size_t>(N));
  emlrtDynamicBoundsCheckR2012b(T, 1, nuu0, "pg_uu0", sp);
  int32_T j = particle_index(sp, b_multinomial_resampling(sp, r, uu0->data[T - 1], rw), N, "p_st");
  // The chosen precision: stored by the general path, made again on the
  // square one.
  auto precision = [&](int32_T j, int32_T t) {
    return mw.square ? square_precision(sp, in, j, t, p_st->data, *mw.square) : p_stinv->data + offset(j, t);
  };
  const real_T* chosen_inv = precision(j, T);
  emit(sp, p_st->data + offset(j, T), chosen_inv, n, T, p_sm, p_sminv);

  // pT1 is not cleared at each time: every particle's weight is written
  // before any is read.
  resize(sp, pT1.get(), {1, N});
  resize(sp, g.get(), {1, N});
  resize(sp, v.get(), {1, N});
  check_loop_bound(sp, N);
  const int width = mw.square && small_order(n) ? particle_lanes() : 0;
  for (int32_T t = T - 1; t >= 1; --t) {
    RealView Xinv(const_cast<real_T*>(chosen_inv), {n, n});
    for (int32_T i = 1; i <= N && mw.square;) {
      // In groups where the lanes serve; one by one otherwise, and where a
      // group declines (the scalar weight raises).
      const int g = group_width(width, N - i + 1);
      if (g > 0 && square_backward_group(in, g, i, t, p_st->data + offset(i, t), chosen_inv, *mw.square,
                                         pT1->data + (i - 1))) {
        for (int32_T k = 0; k < g; ++k) emlrtPollInterrupt(sp);
        i += g;
        continue;
      }
      for (const int32_T end = i + (g > 0 ? g : 1); i < end; ++i) {
        pT1->data[i - 1] = square_backward_weight(sp, in, i, t, p_st->data + offset(i, t), chosen_inv, *mw.square);
        emlrtPollInterrupt(sp);
      }
    }
    for (int32_T i = 1; i <= N && !mw.square; ++i) {
      RealView Sigma(p_st->data + offset(i, t), {n, n});
      transition_product(sp, in, Sigma, mw);
      transition_scale(sp, in, n, mw);
      pT1->data[i - 1] = logiwishpdf_propto(sp, mw.S, in.nu, Xinv, mw.dens);
      emlrtPollInterrupt(sp);
    }

    // v(i) = p_wnt(t,i)·exp(pT1(i)), normalised by its sum in index order;
    // where that sum fails, from the shifted log weights.
    std::memcpy(g->data, pT1->data, sizeof(real_T) * static_cast<size_t>(N));
    c_exp(sp, g);
    emlrtDynamicBoundsCheckR2012b(t, 1, Tw, "p_wnt", sp);
    emlrtSizeEqCheckNDR2012b(r->size, g->size, 2, sp);
    const real_T* wcol = p_wnt->data + static_cast<ptrdiff_t>(N) * (t - 1);
    for (int32_T i = 0; i < N; ++i) v->data[i] = wcol[i] * g->data[i];
    const real_T s = b_sum(sp, v);
    bool shifted = false;
    if (plain_sum_failed(s)) {
      // h(i) = log p_wnt(t,i) + pT1(i), into g, which is spent. A particle
      // of zero forward weight stays out whatever its transition density.
      for (int32_T i = 0; i < N; ++i) {
        const real_T p = wcol[i];
        g->data[i] = p == 0.0 ? -std::numeric_limits<real_T>::infinity() : muDoubleScalarLog(p) + pT1->data[i];
      }
      shifted = normalise_shifted(sp, g, v);
    }
    if (!shifted)
      for (int32_T i = 0; i < N; ++i) v->data[i] /= s;

    emlrtDynamicBoundsCheckR2012b(t, 1, nuu0, "pg_uu0", sp);
    j = particle_index(sp, b_multinomial_resampling(sp, v, uu0->data[t - 1], rw), N, "p_st");
    chosen_inv = precision(j, t);
    emit(sp, p_st->data + offset(j, t), chosen_inv, n, t, p_sm, p_sminv);
    emlrtPollInterrupt(sp);
  }
}

}  // namespace ariw
