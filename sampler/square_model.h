// The per-particle work of the update on n-by-n storage, for inputs whose
// extents all fit the model (well_formed). There no extent or index check
// of a particle can fail, so none is made: only the checks that depend on
// values remain (factorisations, domains, drawn indices), in the order the
// general path makes them, and the results are the same to the bit.
//
// Work the general path repeats is done once where the result is the same:
// PHI*x_t once per time; the transition scale of a parent, and from it the
// proposal's scale factor, once per parent and time (particles that share a
// parent share them), made when the first particle needs it so that a
// failing factorisation is reported at the same particle; and the backward
// draw takes the scales the sweep made instead of making them again. A
// diagonal A (the estimator's case) forms its scale by the diagonal products
// (iwscale_diagonal), with the bits of the general ones.
//
// Locality: once the parents of a time are drawn, the states of the distinct
// parents are gathered, in the order of their first child, into contiguous
// storage, one slot after another, and the sweep reads them there in
// particle order instead of at random across the previous time's particles.
//
// Footprint: the precisions (the Wishart draws) are not stored per particle.
// The backward draw needs only the chosen particle's of each time, and
// makes it again (square_precision) from what is kept: the state of its
// parent, its drawn index and its variates, by the same steps and so with
// the same bits. A time's stores are then one n-by-n slot per particle
// instead of two, which at large N is the traffic that leaves the caches.
#pragma once

#include "sampler/model.h"

namespace ariw {

// True when every extent a call reads fits n, N and T: n >= 1, N >= 1,
// T >= 1, p_sm0 n-by-n-by-(>= T), yt (>= T)-by-n, xt (>= T)-by-p with p the
// columns of PHI, PHI n-by-p, mu n-by-1, B n-by-n, A and C n-by-n (T >= 2),
// V0inv n-by-n and pg_snr n(n-1)/2-by-(>= N)-by-(>= T) (N >= 2), pg_uu
// (>= N)-by-(>= T) (T >= 2), pg_uu0 of at least T elements.
bool well_formed(const SamplerInputs& in);

// Whether the sweep keeps the transition scales it makes for the backward
// draw: for a full A (two n-by-n products each). A finite diagonal A makes
// a scale from n^2 products, fewer operations than storing it and reading
// it back from memory cost at large N, so there the backward draw makes
// them again.
bool square_keeps_scales(const SamplerInputs& in);

// Doubles and 32-bit integers the square path keeps beside the stored
// particles (square_storage): a scale slot per particle of times 1 .. T-1
// (where the scales are kept) and one gathered parent state per particle,
// and the integer marks and drawn parents.
size_t square_doubles(int32_T n, int32_T N, int32_T T, bool keep_scales);
size_t square_ints(int32_T N, int32_T T);

struct SquareModel {
  int32_T n, N, T;
  bool diagonal;               // A diagonal with finite entries (T >= 2)
  bool keep_scales;            // square_keeps_scales
  RealArray buf;               // the n-by-n and n-element scratch below
  PdinvWork pd;
  LuWork lu;
  real_T *At, *AS, *P, *Uinv, *L0, *wish, *dens, *v, *dlog, *bl, *m;
  real_T* lane_scales;         // an n-by-n scale per lane of a group where they are not kept
  real_T* lane_prec;           // an n-by-n precision per lane of a group (not kept: square_precision)
  real_T* chosen_prec;         // square_precision's result
  real_T* chosen_factor;       // and the factor of the chosen particle's parent
  bool v_made = false, L0_made = false;
  // Regions of the call's working block (square_storage):
  real_T* scales = nullptr;    // n*n per particle of times 1 .. T-1: its transition scale (where kept)
  int32_T* scale_made = nullptr;  // per particle of times 1 .. T-1: 1 once its factor is made (and its scale kept)
  real_T* gathered = nullptr;  // n*n per slot: a parent's state of the current time, then its factor
  int32_T* slot = nullptr;     // per particle of the current time: its parent's slot (0-based)
  int32_T* parent_slot = nullptr;  // per parent: its slot + 1 at the current time (0: none)
  int32_T* firsts = nullptr;   // per slot: its parent's first child (>= 2)
  int32_T* parents = nullptr;  // per particle of times 2 .. T: its drawn parent (1-based)
  SquareModel(const emlrtStack* sp, const SamplerInputs& in);
};

// Points the square path's regions into `doubles` (square_doubles of them)
// and `ints` (square_ints), and clears the marks.
void square_storage(SquareModel& w, real_T* doubles, int32_T* ints);

// The parents of time t (indx, checked) gathered: the distinct parents of
// particles 2 .. N take slots 0, 1, ... in the order of their first child
// (firsts names it), each particle's slot is its parent's (slot), the
// parent's state at t - 1 (from p_st_prev, the slots of time t - 1) is
// copied into its slot of `gathered`, and the indices are kept in
// `parents`.
void square_gather(const real_T* indx, const real_T* p_st_prev, int32_T t, SquareModel& w);

// Particle i (1-based) at time t: the reference (i = 1) or a proposal from
// V0inv (t = 1) or from the transition scale of its parent (gathered by
// square_gather); writes its precision to *prec and its state to *state
// (n-by-n each: scratch and the slot of p_st) and returns its observation log density
// for y (row t of yt) and x (row t of xt).
real_T square_particle(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t, const real_T* indx,
                       real_T* prec, real_T* state, const real_T* y, const real_T* x, SquareModel& w);

// Particles i .. i+width-1 (2 <= i, i + width - 1 <= N) of time t at once,
// in `width` (4 or 8) lanes (sampler/particle_lanes.h): what square_particle
// makes for each, their log densities into logw[0..width-1]; prec and state
// are the n-by-n places of particle i (those of the others follow). False where a lane meets a value the scalar
// path refuses: the caller then makes them by square_particle, which
// raises in the scalar order (factors already made are kept, not made
// again). Only the factor of V0inv may raise here, at particle 2, the first
// lane of the first group, where nothing of the group comes before it.
bool square_group(const emlrtStack* sp, const SamplerInputs& in, int width, int32_T i, int32_T t,
                  const real_T* indx, real_T* prec, real_T* state, const real_T* y, const real_T* x, SquareModel& w,
                  real_T* logw);

// The precision (Wishart draw) of particle i (1-based) of time t that the
// sweep made, made again: pdinv of the reference for i = 1, else the draw
// from the factor of V0inv (t = 1) or of the parent's state at t - 1 (p_st
// the stored states, parents the kept indices). Into w.chosen_prec, which
// it returns. It cannot fail where the sweep made the particle.
const real_T* square_precision(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t,
                               const real_T* p_st, SquareModel& w);

// A new time: PHI*x_t is made afresh at its first use.
inline void square_new_time(SquareModel& w) { w.v_made = false; }

// logiwishpdf_propto(S(Sigma), nu, Xinv): the backward log weight of
// particle i (1-based) of time t < T, whose state is Sigma; its scale is
// the sweep's where the sweep made it.
// square_backward_weight for particles i .. i+width-1 of time t at once
// (Sigma the slot of particle i); false where a lane's determinant is
// negative (the caller then takes them one by one, which raises).
bool square_backward_group(const SamplerInputs& in, int width, int32_T i, int32_T t, const real_T* Sigma,
                           const real_T* Xinv, SquareModel& w, real_T* logw);

real_T square_backward_weight(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t,
                              const real_T* Sigma, const real_T* Xinv, SquareModel& w);

}  // namespace ariw
