// The square path's per-particle work several particles at a time
// (linalg/lanes.h), for the orders the small-order loops serve: eight
// particles where the processor has AVX-512, four where it has AVX2. Every
// lane computes what square_particle and square_backward_weight compute for
// its particle, to the bit, with the host's scalar logarithm called once
// per lane.
//
// A group makes no check of its own. Where a lane meets a value that the
// scalar path refuses (a negative chi-square variate, a draw that is not
// positive definite, a negative diagonal or determinant under a
// logarithm), the group reports failure and its caller makes its particles
// again one by one through the scalar path, which raises the error at the
// particle and in the order the scalar sweep does.
#pragma once

#include "runtime/rtwtypes.h"

namespace ariw {

constexpr int kMaxLanes = 8;

// The width of the groups: 8, 4 or 0 (one by one). By default the widest
// the processor serves (eight lanes are the faster at every order 2 to 12
// on a processor that runs AVX-512 at full width: docs/sampler.md);
// ARIW_PARTICLE_LANES=0, 4 or 8 in the environment when first asked, or
// set_particle_lanes (tests and benchmarks that compare the paths), caps
// it at that width (set_particle_lanes first), -1 restores the default
// (the environment's cap, if any). The results are the same to
// the bit at every width.
int particle_lanes();
void set_particle_lanes(int width);

// The width of the next group when `left` particles remain to be made at
// groups of `width`: that width, else four after groups of eight, else 0
// (the rest one by one).
inline int group_width(int width, int32_T left) {
  if (left >= width) return width;
  return width == 8 && left >= 4 ? 4 : 0;
}

// What a Wishart proposal group reads: per lane its scale factor L (n-by-n),
// variates c (n) and z (n(n-1)/2), and where it writes its precision W and
// state W^-1 (n-by-n each); shared: y, PHI*x (v), mu, B.
struct ProposalLanes {
  const real_T* L[kMaxLanes];
  const real_T* c[kMaxLanes];
  const real_T* z[kMaxLanes];
  real_T* prec[kMaxLanes];
  real_T* state[kMaxLanes];
  const real_T* y;
  const real_T* v;
  const real_T* mu;
  const real_T* B;
};

// The `width` proposals (4 or 8; the first `width` entries of each array
// of g are read) and their observation log densities (into logw); false
// (the outputs unspecified) when a lane meets a refused value. n at most
// kSmallOrder.
bool proposal_lanes(int width, int32_T n, const ProposalLanes& g, real_T* logw);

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
  const real_T* Sigma[kMaxLanes];
  real_T* S[kMaxLanes];
  real_T* L[kMaxLanes];
  bool active[kMaxLanes];
  ScaleModel model;
};
bool factor_lanes(int width, int32_T n, const FactorLanes& f);

// logiwishpdf_propto(Psi_l, nu, Xinv) for `width` particles: Psi_l the
// scale the sweep kept where `made`, else the scale of the state Sigma_l
// made here (Psi_l and Sigma_l must point at n*n readable doubles either
// way). False when a lane's determinant is negative or its diagonal form
// declines.
struct BackwardLanes {
  const real_T* Psi[kMaxLanes];
  const real_T* Sigma[kMaxLanes];
  bool made[kMaxLanes];
  const real_T* Xinv;
  ScaleModel model;
};
bool backward_lanes(int width, int32_T n, const BackwardLanes& b, real_T* logw);

}  // namespace ariw
