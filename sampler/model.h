// The computations both phases of the update share: the transition scale,
// the Wishart proposal and the observation mean, with the working arrays
// they reuse across particles and times (created once per call).
#pragma once

#include "linalg/pdinv.h"
#include "sampler/pgibbs.h"
#include "sampling/iwscale.h"
#include "sampling/log_densities.h"
#include "sampling/mywishrnd.h"

namespace ariw {

struct SquareModel;

struct ModelWork {
  IwscaleWork scale;            // transition product, A' formed once per call
  RealArray S;                  // transition scale
  RealArray Sinv, Uinv, L;      // proposal scale factor
  RealArray prec, state;        // proposal: W and W^-1
  RealArray v, dlog, b, m;      // observation mean
  PdinvWork pd;
  WishartWork wish;
  DensityWork dens;
  SquareModel* square = nullptr;  // set when the inputs are well formed
  ModelWork(const emlrtStack* sp, const SamplerInputs& in);
};

// The transition scale in two parts (iwscale): P = (A*Sigma)*A' with the
// check of C's extents, made for every particle, and the scale
// S = (P + C)*((nu - n) - 1), made where a proposal needs it.
void transition_product(const emlrtStack* sp, const SamplerInputs& in, const emxArray_real_T* Sigma,
                        ModelWork& w);

void transition_scale(const emlrtStack* sp, const SamplerInputs& in, int32_T n, ModelWork& w);


// Wishart draw with scale S^-1 from the variates pg_c2r(:,i,t), pg_snr(:,i,t)
// (i, t 1-based): [Sinv, Uinv] = pdinv(S), W = mywishrnd(Sinv, Uinv', c, z).
// Leaves the precision W in w.prec and the state W^-1 in w.state.
void wishart_proposal(const emlrtStack* sp, const SamplerInputs& in, const emxArray_real_T* S, int32_T i,
                      int32_T t, ModelWork& w);

// w.m = (PHI*x + mu) + B*log(diag(Sigma)), with the mu checks in `order`.
void observation_mean(const emlrtStack* sp, const SamplerInputs& in, MuCheckOrder order,
                      const emxArray_real_T* x, const emxArray_real_T* Sigma, ModelWork& w);

// A particle index held as a double: whole and within 1..N, else the host's
// checks end the call. Helpers that check on their caller's behalf report
// the caller's site (`loc`).
int32_T particle_index(const emlrtStack* sp, real_T j, int32_T N, const char* array,
                       const source_location& loc = ARIW_HERE);

// Copies an n-by-n source into the slice at `target`, after the host's
// sub-assignment size check.
void store_slice(const emlrtStack* sp, real_T* target, int32_T n, const emxArray_real_T* src,
                 const source_location& loc = ARIW_HERE);

}  // namespace ariw
