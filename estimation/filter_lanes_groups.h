// The estimator filter's groups (estimation/filter_lanes.h) over the lanes
// of one width, written once for every width: estimation/filter_lanes.cpp
// includes this file inside a namespace per width, after
// estimation/lanes_math.h there and after defining Lw (the namespace of
// that width's kernels, linalg/lanes.h), V, M, W (its width) and
// ARIW_LANES_TARGET (its instruction set). No include guard; includes
// nothing.

using Lw::splat;

// chol_lower on lanes; true in the lanes where it fails.
template <int n>
ARIW_LANES_TARGET M chol_lower_lanes(const V* A, V* L) {
  // A lane cannot leave the loop on its own, so the factorisation runs to the end in all of them.
  // A failed lane's L is then meaningless, and only its entry in bad says so.
  M bad = M{};
  for (int j = 0; j < n; ++j) {
    V d = A[j + j * n];
    for (int k = 0; k < j; ++k) d = d - L[j + k * n] * L[j + k * n];
    // The test is the negation of d > 0, so a NaN pivot fails as well; the finite test adds +Inf,
    // which would pass the comparison.
    bad |= ~(d > splat(0.0)) | ~Lw::finite(d);
    const V ljj = Lw::root(d);
    L[j + j * n] = ljj;
    // Callers store L as a full matrix, so its upper triangle must be set. Of A only the lower
    // triangle is read, which lets parent_lanes leave the rest of psi unset.
    for (int i = 0; i < j; ++i) L[i + j * n] = splat(0.0);
    for (int i = j + 1; i < n; ++i) {
      V s = A[i + j * n];
      for (int k = 0; k < j; ++k) s = s - L[i + k * n] * L[j + k * n];
      L[i + j * n] = s / ljj;
    }
  }
  return bad;
}

// chol_logdet on lanes: the lanes whose diagonal product leaves the normal
// range sum their logarithms as the scalar code does.
template <int n>
ARIW_LANES_TARGET V chol_logdet_lanes(const V* L) {
  V prod = splat(1.0);
  for (int i = 0; i < n; ++i) prod = prod * L[i + i * n];
  // One logarithm of the product replaces n of them, but the product can leave the range of a
  // double: twelve diagonal entries of 1e-30 give 1e-360, which underflows to 0, while the sum of
  // their logarithms is about -829. A NaN product fails both comparisons and takes the sum too.
  const M in_range = (prod > splat(1e-280)) & (prod < splat(1e280));
  V r = splat(2.0) * xlog_lanes(prod);
  if (Lw::any(~in_range))
    for (int l = 0; l < W; ++l) {
      if (in_range[l]) continue;
      double s = 0.0;
      for (int i = 0; i < n; ++i) s += xlog(L[i + i * n][l]);
      r[l] = 2.0 * s;
    }
  return r;
}

// chol_quadratic on lanes: b' (L L')^-1 b.
template <int n>
ARIW_LANES_TARGET V quadratic_lanes(const V* L, const V* b) {
  // Forward substitution solves L x = b, and the form is then x'x. With n = 1, L = 2 and b = 6, x
  // is 3 and the result 9, which is 36 / 4.
  V x[n];
  for (int i = 0; i < n; ++i) {
    V s = b[i];
    for (int k = 0; k < i; ++k) s = s - L[i + k * n] * x[k];
    x[i] = s / L[i + i * n];
  }
  V q = splat(0.0);
  for (int i = 0; i < n; ++i) q = q + x[i] * x[i];
  return q;
}

// The first count lanes of A to their matrices.
template <int n>
ARIW_LANES_TARGET void store_matrix(const V* A, int32_t count, double* const p[W]) {
  // A partial group is copied entry by entry, so that nothing is written through the pointers
  // beyond count.
  if (count == W) {
    Lw::store(n * n, A, p);
    return;
  }
  for (int l = 0; l < count; ++l)
    for (int q = 0; q < n * n; ++q) p[l][q] = A[q][l];
}

// Psi is factored before any output is written, so a false return leaves the group's outputs as
// they were. The log determinant and the quadratic form of e both come from that one factor.
template <int n>
ARIW_LANES_TARGET bool parent_lanes(const ParentLanes& g, int32_t i0, int32_t count, double* ldpsi, double* evec, double* lv,
                             double* factor, uint8_t* factor_ok) {
  constexpr int nn = n * n;
  const double* S[W];
  double* F[W];
  for (int l = 0; l < W; ++l) {
    // Spare lanes repeat the last particle, which keeps the reads inside the group: with W = 8, i0
    // = 16 and count = 3 the lanes read particles 16, 17, 18, 18, 18, 18, 18, 18. Being copies,
    // they cannot fail unless a real lane does, so the test over all lanes below needs no mask.
    const int32_t i = i0 + (l < count ? l : count - 1);
    S[l] = g.sig_prev + static_cast<size_t>(nn) * i;
    F[l] = factor + static_cast<size_t>(nn) * i;
  }
  V Sg[nn], psi[nn], L[nn];
  Lw::load(nn, S, Sg);
  const V k = splat(g.k);
  for (int b = 0; b < n; ++b)
    for (int a = b; a < n; ++a)
      psi[a + b * n] = k * (splat(g.C[a + b * n]) + splat(g.a[a] * g.a[b]) * Sg[a + b * n]);
  if (Lw::any(chol_lower_lanes<n>(psi, L))) return false;
  const V ld = chol_logdet_lanes<n>(L);
  V e[n];
  if (g.B) {
    V lg[n];
    // Dividing k out again leaves C_jj + a_j^2 S_jj, the diagonal of the transition's mean, whose
    // logarithm B multiplies.
    for (int j = 0; j < n; ++j) lg[j] = xlog_lanes(psi[j + j * n] / k);
    for (int r = 0; r < n; ++r) {
      V s = splat(g.e0[r]);
      for (int j = 0; j < n; ++j) s = s - splat(g.B[r + j * n]) * lg[j];
      e[r] = s;
    }
  } else {
    for (int r = 0; r < n; ++r) e[r] = splat(g.e0[r]);
  }
  const V q = quadratic_lanes<n>(L, e);
  // This is the multivariate t density left when Sigma_t is integrated out, with 1 + q = |Psi + e
  // e'| / |Psi|. The grouping of the terms is part of the result's bits, so it must stay as in the
  // scalar filter.
  const V lp = (splat(g.lgm) - splat(0.5) * ld) - splat(0.5 * (g.nu + 1)) * xlog1p_lanes(q);
  // Psi + e e' (lower triangle) and its factor, reusing Sg and L.
  for (int b = 0; b < n; ++b)
    for (int a = b; a < n; ++a) Sg[a + b * n] = psi[a + b * n] + e[a] * e[b];
  // L may be overwritten only because ld and q have been taken from it. A failure here does not
  // reject the group: the lane's factor is stored all the same, and factor_ok must be consulted
  // before it is used.
  const M bad = chol_lower_lanes<n>(Sg, L);
  store_matrix<n>(L, count, F);
  for (int l = 0; l < count; ++l) {
    const int32_t i = i0 + l;
    ldpsi[i] = ld[l];
    lv[i] = g.lw_prev[i] + lp[l];
    for (int r = 0; r < n; ++r) evec[static_cast<size_t>(n) * i + r] = e[r][l];
    factor_ok[i] = bad[l] == 0;
  }
  return true;
}

// Solves Z H = L' by forward substitution and forms sigma = H'H, so no inverse is computed. With n
// = 1, L = 2 and Z = 4, H is 0.5 and sigma 0.25, which is 4 / 16.
template <int n>
ARIW_LANES_TARGET void bartlett_lanes(const double* const Lp[W], const double* const Zp[W], int32_t count,
                               double* const sigma[W]) {
  constexpr int nn = n * n;
  V L[nn], Z[nn], H[nn];
  Lw::load(nn, Lp, L);
  Lw::load(nn, Zp, Z);
  for (int c = 0; c < n; ++c)
    for (int r = 0; r < n; ++r) {
      // The right-hand side is L', zero below its diagonal; taking the zero from here means the
      // upper triangle of L is never read. H itself is a full matrix.
      V s = r <= c ? L[c + r * n] : splat(0.0);
      for (int q = 0; q < r; ++q) s = s - Z[r + q * n] * H[q + c * n];
      H[r + c * n] = s / Z[r + r * n];
    }
  for (int b = 0; b < n; ++b)
    for (int a = b; a < n; ++a) {
      // L is free once H is complete and takes the result. Writing each sum to both places makes
      // sigma exactly symmetric.
      V s = splat(0.0);
      for (int r = 0; r < n; ++r) s = s + H[r + a * n] * H[r + b * n];
      L[a + b * n] = s;
      L[b + a * n] = s;
    }
  store_matrix<n>(L, count, sigma);
}

// Both residuals are measured with the same S, so the log determinants of the two normal densities
// cancel and only the quadratic forms remain. With n = 1, S = 4, v2 = 2 and e = 4, the forms are 1
// and 4 and the log weight is 1.5.
template <int n>
ARIW_LANES_TARGET bool child_weight_lanes(const double* B, const double* e0, const double* const S[W],
                                   const double* const e[W], int32_t count, double* lw) {
  constexpr int nn = n * n;
  V Sv[nn], L[nn], ev[n], v2[n], lg[n];
  Lw::load(nn, S, Sv);
  if (Lw::any(chol_lower_lanes<n>(Sv, L))) return false;
  for (int q = 0; q < n; ++q) lg[q] = xlog_lanes(Sv[q + q * n]);
  for (int r = 0; r < n; ++r) {
    V s = splat(e0[r]);
    for (int q = 0; q < n; ++q) s = s - splat(B[r + q * n]) * lg[q];
    v2[r] = s;
  }
  Lw::load(n, e, ev);
  const V w = splat(-0.5) * (quadratic_lanes<n>(L, v2) - quadratic_lanes<n>(L, ev));
  for (int l = 0; l < count; ++l) lw[l] = w[l];
  return true;
}

template <int n>
ARIW_LANES_TARGET bool backward_lanes(const FilterBackwardLanes& g, int32_t i0, int32_t count, double* lv) {
  constexpr int nn = n * n;
  const double* X[W];
  for (int l = 0; l < W; ++l) X[l] = g.sigma + static_cast<size_t>(nn) * (i0 + (l < count ? l : count - 1));
  V Xv[nn];
  Lw::load(nn, X, Xv);
  V tr = splat(0.0);
  // The sum runs over both triangles, so the particles and S must be stored as full symmetric
  // matrices.
  for (int q = 0; q < nn; ++q) tr = tr + (splat(g.coef[q]) * Xv[q]) * splat(g.S[q]);
  for (int l = 0; l < count; ++l) {
    const int32_t i = i0 + l;
    lv[i] = (g.logw[i] + g.half_nu * g.ldpsi[i]) - g.half_k * (g.trCS + tr[l]);
  }
  return true;
}

// A function template cannot be passed as a template argument, so each kernel is wrapped in a
// struct that dispatch_order can instantiate at the order given at run time.
template <int n>
struct Parent {
  template <class... A>
  ARIW_LANES_TARGET static bool run(A... args) { return parent_lanes<n>(args...); }
};
template <int n>
struct Bartlett {
  template <class... A>
  ARIW_LANES_TARGET static bool run(A... args) {
    bartlett_lanes<n>(args...);
    return true;
  }
};
template <int n>
struct Backward {
  template <class... A>
  ARIW_LANES_TARGET static bool run(A... args) { return backward_lanes<n>(args...); }
};
template <int n>
struct ChildWeight {
  template <class... A>
  ARIW_LANES_TARGET static bool run(A... args) { return child_weight_lanes<n>(args...); }
};

ARIW_LANES_TARGET bool parent(const ParentLanes& g, int32_t i0, int32_t count, double* ldpsi, double* evec,
                              double* lv, double* factor, uint8_t* factor_ok) {
  return Lw::dispatch_order<Parent>(g.n, g, i0, count, ldpsi, evec, lv, factor, factor_ok);
}

ARIW_LANES_TARGET void bartlett(int32_t n, const double* const L[], const double* const Z[], int32_t count,
                                double* const sigma[]) {
  Lw::dispatch_order<Bartlett>(n, L, Z, count, sigma);
}

ARIW_LANES_TARGET bool child_weight(int32_t n, const double* B, const double* e0, const double* const S[],
                                    const double* const e[], int32_t count, double* lw) {
  return Lw::dispatch_order<ChildWeight>(n, B, e0, S, e, count, lw);
}

ARIW_LANES_TARGET void backward(const FilterBackwardLanes& g, int32_t i0, int32_t count, double* lv) {
  Lw::dispatch_order<Backward>(g.n, g, i0, count, lv);
}

ARIW_LANES_TARGET void log_of(const double x[], double out[]) {
  V v;
  for (int l = 0; l < W; ++l) v[l] = x[l];
  const V r = xlog_lanes(v);
  for (int l = 0; l < W; ++l) out[l] = r[l];
}

ARIW_LANES_TARGET void exp_of(const double x[], double out[]) {
  V v;
  for (int l = 0; l < W; ++l) v[l] = x[l];
  const V r = xexp_lanes(v);
  for (int l = 0; l < W; ++l) out[l] = r[l];
}

// The whole groups of W; the remainder is the scalar xexp's.
ARIW_LANES_TARGET int32_t exp_shifted_groups(const double* x, double shift, int32_t count, double* out) {
  // Returns the index of the first element not done: with W = 8 and count = 21 it is 16, and five
  // are left to the caller. Each group is loaded before it is stored, which permits out to be x.
  int32_t i = 0;
  for (; i + W <= count; i += W) {
    V v;
    for (int l = 0; l < W; ++l) v[l] = x[i + l];
    const V r = xexp_lanes(v - splat(shift));
    for (int l = 0; l < W; ++l) out[i + l] = r[l];
  }
  return i;
}

// polar_scale on the lanes, for all count arguments (the last group's
// spare lanes at 1/2, not stored).
ARIW_LANES_TARGET void polar_scale_groups(const double* q, int32_t count, double* scale) {
  for (int32_t i = 0; i < count; i += W) {
    const int32_t m = count - i < W ? count - i : W;
    // Spare lanes need a value whose logarithm and quotient are finite. The arguments themselves
    // must not exceed 1, or the number under the root is negative.
    V v = splat(0.5);
    for (int l = 0; l < m; ++l) v[l] = q[i + l];
    const V r = Lw::root(splat(-2.0) * xlog_lanes(v) / v);
    for (int l = 0; l < m; ++l) scale[i + l] = r[l];
  }
}
