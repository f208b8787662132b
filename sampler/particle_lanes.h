// The square path's per-particle work four particles at a time
// (linalg/lanes.h), for the orders the small-order loops serve and where
// the processor has AVX2: every lane computes what square_particle and
// square_backward_weight compute for its particle, to the bit, with the
// host's scalar logarithm called once per lane.
//
// A group makes no check of its own. Where a lane meets a value that the
// scalar path refuses (a negative chi-square variate, a draw that is not
// positive definite, a negative diagonal or determinant under a
// logarithm), the group reports failure and its caller makes the four
// particles again one by one through the scalar path, which raises the
// error at the particle and in the order the scalar sweep does.
#pragma once

#include "runtime/rtwtypes.h"

namespace ariw {

// Whether groups of four are made: the processor has AVX2 and they are not
// turned off (set_particle_lanes, for tests and benchmarks that compare the
// two paths).
bool particle_lanes_enabled();
void set_particle_lanes(bool on);

// What a Wishart proposal group reads: per lane its scale factor L (n-by-n),
// variates c (n) and z (n(n-1)/2), and where it writes its precision W and
// state W^-1 (n-by-n each); shared: y, PHI*x (v), mu, B.
struct ProposalLanes {
  const real_T* L[4];
  const real_T* c[4];
  const real_T* z[4];
  real_T* prec[4];
  real_T* state[4];
  const real_T* y;
  const real_T* v;
  const real_T* mu;
  const real_T* B;
};

// The four proposals and their observation log densities (into logw);
// false (the outputs unspecified) when a lane meets a refused value. n at
// most kSmallOrder.
bool proposal_lanes(int32_T n, const ProposalLanes& g, real_T logw[4]);

// What the transition scale of every lane shares: A, A', C, nu and whether
// A is a finite diagonal (then iwscale_diagonal's form, which declines
// where A*Sigma is not finite).
struct ScaleModel {
  const real_T* A;
  const real_T* At;
  const real_T* C;
  real_T nu;
  bool diagonal;
};

// The transition scale S of a parent's state Sigma and the factor
// L = Uinv' of pdinv(S) (square_particle's first child), for the lanes
// marked active; the others are computed on whatever their Sigma points at
// and dropped. False (nothing written) when an active lane's factorisation
// fails or its diagonal form declines.
struct FactorLanes {
  const real_T* Sigma[4];
  real_T* S[4];
  real_T* L[4];
  bool active[4];
  ScaleModel model;
};
bool factor_lanes(int32_T n, const FactorLanes& f);

// logiwishpdf_propto(Psi_l, nu, Xinv) for four particles: Psi_l the scale
// the sweep kept where `made`, else the scale of the state Sigma_l made
// here (Psi_l and Sigma_l must point at n*n readable doubles either way).
// False when a lane's determinant is negative or its diagonal form
// declines.
struct BackwardLanes {
  const real_T* Psi[4];
  const real_T* Sigma[4];
  bool made[4];
  const real_T* Xinv;
  ScaleModel model;
};
bool backward_lanes(int32_T n, const BackwardLanes& b, real_T logw[4]);

}  // namespace ariw
