// The per-particle work of the update on n-by-n storage, for inputs whose
// extents all fit the model (well_formed). There no extent or index check
// of a particle can fail, so none is made: only the checks that depend on
// values remain (factorisations, domains, drawn indices), in the order the
// general path makes them, and the results are the same to the bit.
//
// Work the general path repeats is done once where the result is the same:
// PHI*x_t once per time, and the proposal's scale factor once per parent
// (particles that share a parent share its transition scale and so its
// inverted Cholesky factor), made when the first particle needs it so that
// a failing factorisation is reported at the same particle.
#pragma once

#include "sampler/model.h"

namespace ariw {

// True when every extent a call reads fits n, N and T: n >= 1, N >= 1,
// T >= 1, p_sm0 n-by-n-by-(>= T), yt (>= T)-by-n, xt (>= T)-by-p with p the
// columns of PHI, PHI n-by-p, mu n-by-1, B n-by-n, A and C n-by-n (T >= 2),
// V0inv n-by-n and pg_snr n(n-1)/2-by-(>= N)-by-(>= T) (N >= 2), pg_uu
// (>= N)-by-(>= T) (T >= 2), pg_uu0 of at least T elements.
bool well_formed(const SamplerInputs& in);

struct SquareModel {
  int32_T n, N;
  RealArray buf;               // the n-by-n and n-element scratch below
  RealArray factors;           // scale factor L of each parent, n*n per parent
  Int32Array made;             // time for which each parent's L was made
  PdinvWork pd;
  LuWork lu;
  real_T *At, *AS, *P, *S, *Sinv, *Uinv, *L0, *wish, *dens, *v, *dlog, *bl, *m;
  bool v_made = false, L0_made = false;
  SquareModel(const emlrtStack* sp, const SamplerInputs& in);
};

// Particle i (1-based) at time t: the reference (i = 1) or a proposal from
// V0inv (t = 1) or from the transition scale of `parent` (slot of time
// t - 1); writes its precision to *prec and its state to *state (n-by-n
// slots of p_stinv and p_st) and returns its observation log density for y
// (row t of yt) and x (row t of xt).
real_T square_particle(const emlrtStack* sp, const SamplerInputs& in, int32_T i, int32_T t, int32_T parent,
                       const real_T* parent_state, real_T* prec, real_T* state, const real_T* y,
                       const real_T* x, SquareModel& w);

// A new time: PHI*x_t is made afresh at its first use.
inline void square_new_time(SquareModel& w) { w.v_made = false; }

// logiwishpdf_propto(S(Sigma), nu, Xinv): the backward log weight of the
// particle whose state is Sigma.
real_T square_backward_weight(const emlrtStack* sp, const SamplerInputs& in, const real_T* Sigma,
                              const real_T* Xinv, SquareModel& w);

}  // namespace ariw
