#include "sampler/particle_lanes.h"

#include "linalg/lanes.h"
#include "runtime/host.h"
#include "sampling/log_densities.h"

namespace ariw {

namespace {

using lanes::V;
using lanes::M;
constexpr int W = lanes::kWidth;

bool g_enabled = true;

// square_particle for a proposal, from its factor L on: the Bartlett draw
// W = (a*L)'*(a*L), its inverse by pdinv, the observation mean
// (PHI*x + mu) + B*log(diag(state)) and logmvnpdf.
template <int n>
ARIW_LANES bool proposal_group(const ProposalLanes& g, real_T logw[W]) {
  // Five n-by-n arrays of lanes, reused as the steps go, so that the
  // working set of the highest orders stays within the first-level cache.
  constexpr int nn = n * n, nz = n * (n - 1) / 2;
  V L[nn], a[nn], B[nn], prec[nn], state[nn];
  V c[n], z[nz > 0 ? nz : 1];
  lanes::load(nn, g.L, L);
  lanes::load(n, g.c, c);
  lanes::load(nz, g.z, z);
  M bad = M{0, 0, 0, 0};
  for (int r = 0; r < n; ++r) bad |= c[r] < lanes::splat(0.0);
  for (int q = 0; q < nn; ++q) a[q] = lanes::splat(0.0);
  for (int r = 0; r < n; ++r) a[r + n * r] = lanes::root(c[r]);
  int q = 0;
  for (int col = 1; col < n; ++col)
    for (int r = 0; r < col; ++r) a[r + n * col] = z[q++];
  // a is upper and L lower triangular: where both are finite (else the
  // scalar path) their product skips the leading zero terms.
  bad |= ~(lanes::all_finite(nn, a) & lanes::all_finite(nn, L));
  lanes::gemm_upper_lower<n>(a, L, B);
  V* Bt = a;
  lanes::transpose<n>(B, Bt);
  lanes::gemm<n, n, n>(Bt, B, prec);
  bad |= lanes::pdinv<n>(prec, state, L, a, B);  // L, a and B are spent
  if (lanes::any(bad)) return false;

  V dlog[n], bl[n], d[n], r[n];
  for (int k = 0; k < n; ++k) {
    dlog[k] = state[k * (n + 1)];
    bad |= dlog[k] < lanes::splat(0.0);
  }
  if (lanes::any(bad)) return false;
  for (int k = 0; k < n; ++k)
    for (int l = 0; l < W; ++l) dlog[k][l] = muDoubleScalarLog(dlog[k][l]);
  lanes::gemm_shared<n, n, 1>(g.B, dlog, bl);
  for (int k = 0; k < n; ++k) {
    const V m = (lanes::splat(g.v[k]) + lanes::splat(g.mu[k])) + bl[k];
    d[k] = lanes::splat(g.y[k]) - m;
  }
  V* LU = L;
  for (int k = 0; k < nn; ++k) LU[k] = state[k];
  const V delta = lanes::det<n>(LU);
  lanes::gemm<1, n, n>(d, prec, r);
  if (lanes::any(delta < lanes::splat(0.0))) return false;
  V quad = lanes::splat(0.0);
  for (int k = 0; k < n; ++k) quad = quad + r[k] * d[k];
  for (int l = 0; l < W; ++l) logw[l] = mvn_log_density(static_cast<real_T>(n), delta[l], quad[l]);
  lanes::store(nn, prec, g.prec);
  lanes::store(nn, state, g.state);
  return true;
}

// iwscale of the four Sigma (its diagonal form where A is a finite
// diagonal); true in the lanes where the diagonal form declines.
template <int n>
ARIW_LANES M scale_group(const ScaleModel& model, const V* Sigma, V* AS, V* S) {
  constexpr int nn = n * n;
  const V factor = lanes::splat((model.nu - static_cast<real_T>(n)) - 1.0);
  M bad = M{0, 0, 0, 0};
  if (model.diagonal) {
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        AS[i + n * j] = lanes::splat(0.0) + lanes::splat(model.A[i * (n + 1)]) * Sigma[i + n * j];
        bad |= ~lanes::finite(AS[i + n * j]);
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        S[i + n * j] = ((lanes::splat(0.0) + AS[i + n * j] * lanes::splat(model.A[j * (n + 1)])) +
                        lanes::splat(model.C[i + n * j])) *
                       factor;
  } else {
    V* P = S;
    lanes::gemm_shared<n, n, n>(model.A, Sigma, AS);
    lanes::gemm_shared_right<n, n, n>(AS, model.At, P);
    for (int q = 0; q < nn; ++q) S[q] = (P[q] + lanes::splat(model.C[q])) * factor;
  }
  return bad;
}

ARIW_LANES M mask(const bool b[W]) { return M{b[0] ? -1LL : 0, b[1] ? -1LL : 0, b[2] ? -1LL : 0, b[3] ? -1LL : 0}; }

// The scale, then pdinv's Cholesky factor, its inverse by the solve on the
// identity, transposed.
template <int n>
ARIW_LANES bool factor_group(const FactorLanes& f) {
  constexpr int nn = n * n;
  V Sigma[nn], AS[nn], S[nn], U[nn], Uinv[nn], L[nn];
  lanes::load(nn, f.Sigma, Sigma);
  const M active = mask(f.active);
  M bad = scale_group<n>(f.model, Sigma, AS, S);
  bad |= lanes::cholesky_upper<n>(S, U);
  if (lanes::any(bad & active)) return false;
  lanes::upper_solve_identity<n>(U, Uinv);
  lanes::transpose<n>(Uinv, L);
  if (f.active[0] && f.active[1] && f.active[2] && f.active[3]) {
    lanes::store(nn, S, f.S);
    lanes::store(nn, L, f.L);
    return true;
  }
  for (int l = 0; l < W; ++l) {
    if (!f.active[l]) continue;
    for (int q = 0; q < nn; ++q) {
      f.S[l][q] = S[q][l];
      f.L[l][q] = L[q][l];
    }
  }
  return true;
}

// logiwishpdf_propto: det by LU, trace(Psi*Xinv) as the diagonal of the
// product summed in index order.
template <int n>
ARIW_LANES bool backward_group(const BackwardLanes& b, real_T logw[W]) {
  constexpr int nn = n * n;
  V P[nn], LU[nn], AS[nn];
  lanes::load(nn, b.Psi, P);
  const M made = mask(b.made);
  if (!(b.made[0] && b.made[1] && b.made[2] && b.made[3])) {
    V Sigma[nn], S[nn];
    lanes::load(nn, b.Sigma, Sigma);
    if (lanes::any(scale_group<n>(b.model, Sigma, AS, S) & ~made)) return false;
    for (int q = 0; q < nn; ++q) P[q] = lanes::select(made, P[q], S[q]);
  }
  for (int k = 0; k < nn; ++k) LU[k] = P[k];
  const V delta = lanes::det<n>(LU);
  V tau = lanes::splat(0.0);
  for (int i = 0; i < n; ++i) {
    V s = lanes::splat(0.0);
    for (int l = 0; l < n; ++l) s = s + P[i + n * l] * lanes::splat(b.Xinv[l + n * i]);
    tau = tau + s;
  }
  if (lanes::any(delta < lanes::splat(0.0))) return false;
  for (int l = 0; l < W; ++l) logw[l] = iw_log_density_propto(b.model.nu, delta[l], tau[l]);
  return true;
}

template <int n>
struct Proposal {
  ARIW_LANES static bool run(const ProposalLanes& g, real_T* logw) { return proposal_group<n>(g, logw); }
};

template <int n>
struct Factor {
  ARIW_LANES static bool run(const FactorLanes& f) { return factor_group<n>(f); }
};

template <int n>
struct Backward {
  ARIW_LANES static bool run(const BackwardLanes& b, real_T* logw) { return backward_group<n>(b, logw); }
};

ARIW_LANES bool proposal_avx2(int32_T n, const ProposalLanes& g, real_T logw[W]) {
  return lanes::dispatch_order<Proposal>(n, g, logw);
}

ARIW_LANES bool factor_avx2(int32_T n, const FactorLanes& f) { return lanes::dispatch_order<Factor>(n, f); }

ARIW_LANES bool backward_avx2(int32_T n, const BackwardLanes& b, real_T logw[W]) {
  return lanes::dispatch_order<Backward>(n, b, logw);
}

}  // namespace

bool particle_lanes_enabled() {
  static const bool supported = lanes::lanes_supported();
  return supported && g_enabled;
}

void set_particle_lanes(bool on) { g_enabled = on; }

bool proposal_lanes(int32_T n, const ProposalLanes& g, real_T logw[W]) { return proposal_avx2(n, g, logw); }

bool backward_lanes(int32_T n, const BackwardLanes& b, real_T logw[W]) { return backward_avx2(n, b, logw); }

bool factor_lanes(int32_T n, const FactorLanes& f) { return factor_avx2(n, f); }

}  // namespace ariw
