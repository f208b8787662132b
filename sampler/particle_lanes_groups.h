// The square path's groups (sampler/particle_lanes.h) over the lanes of one
// width, written once for every width: sampler/particle_lanes.cpp includes
// this file inside a namespace per width, after defining there Lw (the
// namespace of that width's kernels, linalg/lanes.h), V, M, W (its width)
// and ARIW_LANES_TARGET (its instruction set). No include guard; includes
// nothing.

// square_particle for a proposal, from its factor L on: the Bartlett draw
// W = (a*L)'*(a*L), its inverse by pdinv, the observation mean
// (PHI*x + mu) + B*log(diag(state)) and logmvnpdf.
template <int n>
ARIW_LANES_TARGET bool proposal_group(const ProposalLanes& g, real_T* logw) {
  // Five n-by-n arrays of lanes, reused as the steps go, so that the
  // working set of the highest orders stays within the first-level cache.
  constexpr int nn = n * n, nz = n * (n - 1) / 2;
  V L[nn], a[nn], B[nn], prec[nn], state[nn];
  V c[n], z[nz > 0 ? nz : 1];
  Lw::load(nn, g.L, L);
  Lw::load(n, g.c, c);
  Lw::load(nz, g.z, z);
  M bad = M{};
  for (int r = 0; r < n; ++r) bad |= c[r] < Lw::splat(0.0);
  for (int q = 0; q < nn; ++q) a[q] = Lw::splat(0.0);
  for (int r = 0; r < n; ++r) a[r + n * r] = Lw::root(c[r]);
  int q = 0;
  for (int col = 1; col < n; ++col)
    for (int r = 0; r < col; ++r) a[r + n * col] = z[q++];
  // a is upper and L lower triangular: where both are finite (else the
  // scalar path) their product skips the leading zero terms.
  bad |= ~(Lw::all_finite(nn, a) & Lw::all_finite(nn, L));
  Lw::gemm_upper_lower<n>(a, L, B);
  V* Bt = a;
  Lw::transpose<n>(B, Bt);
  Lw::gemm<n, n, n>(Bt, B, prec);
  bad |= Lw::pdinv<n>(prec, state, L, a, B);  // L, a and B are spent
  if (Lw::any(bad)) return false;

  V dlog[n], bl[n], d[n], r[n];
  for (int k = 0; k < n; ++k) {
    dlog[k] = state[k * (n + 1)];
    bad |= dlog[k] < Lw::splat(0.0);
  }
  if (Lw::any(bad)) return false;
  for (int k = 0; k < n; ++k)
    for (int l = 0; l < W; ++l) dlog[k][l] = muDoubleScalarLog(dlog[k][l]);
  Lw::gemm_shared<n, n, 1>(g.B, dlog, bl);
  for (int k = 0; k < n; ++k) {
    const V m = (Lw::splat(g.v[k]) + Lw::splat(g.mu[k])) + bl[k];
    d[k] = Lw::splat(g.y[k]) - m;
  }
  V* LU = L;
  for (int k = 0; k < nn; ++k) LU[k] = state[k];
  const V delta = Lw::det<n>(LU);
  Lw::gemm<1, n, n>(d, prec, r);
  if (Lw::any(delta < Lw::splat(0.0))) return false;
  V quad = Lw::splat(0.0);
  for (int k = 0; k < n; ++k) quad = quad + r[k] * d[k];
  for (int l = 0; l < W; ++l) logw[l] = mvn_log_density(static_cast<real_T>(n), delta[l], quad[l]);
  Lw::store(nn, prec, g.prec);
  Lw::store(nn, state, g.state);
  return true;
}

// iwscale of the four Sigma (its diagonal form where A is a finite
// diagonal); true in the lanes where the diagonal form declines.
template <int n>
ARIW_LANES_TARGET M scale_group(const ScaleModel& model, const V* Sigma, V* AS, V* S) {
  constexpr int nn = n * n;
  const V factor = Lw::splat((model.nu - static_cast<real_T>(n)) - 1.0);
  M bad = M{};
  if (model.diagonal) {
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        AS[i + n * j] = Lw::splat(0.0) + Lw::splat(model.A[i * (n + 1)]) * Sigma[i + n * j];
        bad |= ~Lw::finite(AS[i + n * j]);
      }
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        S[i + n * j] = ((Lw::splat(0.0) + AS[i + n * j] * Lw::splat(model.A[j * (n + 1)])) +
                        Lw::splat(model.C[i + n * j])) *
                       factor;
  } else {
    V* P = S;
    Lw::gemm_shared<n, n, n>(model.A, Sigma, AS);
    Lw::gemm_shared_right<n, n, n>(AS, model.At, P);
    for (int q = 0; q < nn; ++q) S[q] = (P[q] + Lw::splat(model.C[q])) * factor;
  }
  return bad;
}

ARIW_LANES_TARGET M mask(const bool b[]) {
  M m{};
  for (int l = 0; l < W; ++l) m[l] = b[l] ? -1LL : 0;
  return m;
}

ARIW_LANES_TARGET bool all(const bool b[]) {
  bool a = true;
  for (int l = 0; l < W; ++l) a = a && b[l];
  return a;
}

// The scale, then pdinv's Cholesky factor, its inverse by the solve on the
// identity, transposed.
template <int n>
ARIW_LANES_TARGET bool factor_group(const FactorLanes& f) {
  constexpr int nn = n * n;
  V Sigma[nn], AS[nn], S[nn], U[nn], Uinv[nn], L[nn];
  Lw::load(nn, f.Sigma, Sigma);
  const M active = mask(f.active);
  M bad = scale_group<n>(f.model, Sigma, AS, S);
  bad |= Lw::cholesky_upper<n>(S, U);
  if (Lw::any(bad & active)) return false;
  Lw::upper_solve_identity<n>(U, Uinv);
  Lw::transpose<n>(Uinv, L);
  if (all(f.active)) {
    Lw::store(nn, S, f.S);
    Lw::store(nn, L, f.L);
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
ARIW_LANES_TARGET bool backward_group(const BackwardLanes& b, real_T* logw) {
  constexpr int nn = n * n;
  V P[nn], LU[nn], AS[nn];
  Lw::load(nn, b.Psi, P);
  const M made = mask(b.made);
  if (!all(b.made)) {
    V Sigma[nn], S[nn];
    Lw::load(nn, b.Sigma, Sigma);
    if (Lw::any(scale_group<n>(b.model, Sigma, AS, S) & ~made)) return false;
    for (int q = 0; q < nn; ++q) P[q] = Lw::select(made, P[q], S[q]);
  }
  for (int k = 0; k < nn; ++k) LU[k] = P[k];
  const V delta = Lw::det<n>(LU);
  V tau = Lw::splat(0.0);
  for (int i = 0; i < n; ++i) {
    V s = Lw::splat(0.0);
    for (int l = 0; l < n; ++l) s = s + P[i + n * l] * Lw::splat(b.Xinv[l + n * i]);
    tau = tau + s;
  }
  if (Lw::any(delta < Lw::splat(0.0))) return false;
  for (int l = 0; l < W; ++l) logw[l] = iw_log_density_propto(b.model.nu, delta[l], tau[l]);
  return true;
}

template <int n>
struct Proposal {
  ARIW_LANES_TARGET static bool run(const ProposalLanes& g, real_T* logw) { return proposal_group<n>(g, logw); }
};

template <int n>
struct Factor {
  ARIW_LANES_TARGET static bool run(const FactorLanes& f) { return factor_group<n>(f); }
};

template <int n>
struct Backward {
  ARIW_LANES_TARGET static bool run(const BackwardLanes& b, real_T* logw) { return backward_group<n>(b, logw); }
};

ARIW_LANES_TARGET bool proposal(int32_T n, const ProposalLanes& g, real_T* logw) {
  return Lw::dispatch_order<Proposal>(n, g, logw);
}

ARIW_LANES_TARGET bool factor(int32_T n, const FactorLanes& f) { return Lw::dispatch_order<Factor>(n, f); }

ARIW_LANES_TARGET bool backward(int32_T n, const BackwardLanes& b, real_T* logw) {
  return Lw::dispatch_order<Backward>(n, b, logw);
}
