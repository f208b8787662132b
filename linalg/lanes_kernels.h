// The kernels over lanes of kWidth independent problems (linalg/lanes.h),
// written once for every width: this file is included by linalg/lanes.h
// inside the namespace of each width, after that width's V, M, kWidth,
// splat, select, finite, root and ARIW_LANES_TARGET (the instruction set
// its functions are compiled for). A function's instruction set is fixed
// where it is defined, so a template over the width could not be compiled
// for AVX2 at one width and AVX-512 at the other: the text is instantiated
// once per width instead. It has no include guard and includes nothing.

// P (m-by-n) = A (m-by-k) * B (k-by-n), gemm_loops: each element sums its
// terms from 0 in increasing l.
template <int m, int k, int n>
ARIW_LANES_TARGET inline void gemm(const V* A, const V* B, V* P) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) P[i + m * j] = splat(0.0);
    for (int l = 0; l < k; ++l) {
      const V blj = B[l + k * j];
      for (int i = 0; i < m; ++i) P[i + m * j] = P[i + m * j] + A[i + m * l] * blj;
    }
  }
}

// The same with A shared by the four lanes.
template <int m, int k, int n>
ARIW_LANES_TARGET inline void gemm_shared(const real_T* A, const V* B, V* P) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) P[i + m * j] = splat(0.0);
    for (int l = 0; l < k; ++l) {
      const V blj = B[l + k * j];
      for (int i = 0; i < m; ++i) P[i + m * j] = P[i + m * j] + splat(A[i + m * l]) * blj;
    }
  }
}

// gemm<n, n, n> for an upper-triangular A and a lower-triangular B whose
// other triangles hold exact zeros, both finite (the caller checks): the
// terms l < max(i, j) of element (i,j) are then +-0, and the sum from 0 of
// such leading terms is +0, which is where this sum starts, so skipping
// them changes no bit. (Trailing terms of +-0 could turn -0 into +0, so
// only leading ones are skipped.)
template <int n>
ARIW_LANES_TARGET inline void gemm_upper_lower(const V* A, const V* B, V* P) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      V p = splat(0.0);
      for (int l = i > j ? i : j; l < n; ++l) p = p + A[i + n * l] * B[l + n * j];
      P[i + n * j] = p;
    }
}

// The lanes where every one of `count` entries is finite.
ARIW_LANES_TARGET inline M all_finite(int32_T count, const V* A) {
  M ok = ~M{};
  for (int32_T q = 0; q < count; ++q) ok &= finite(A[q]);
  return ok;
}

// The same with B shared by the four lanes.
template <int m, int k, int n>
ARIW_LANES_TARGET inline void gemm_shared_right(const V* A, const real_T* B, V* P) {
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < m; ++i) P[i + m * j] = splat(0.0);
    for (int l = 0; l < k; ++l) {
      const V blj = splat(B[l + k * j]);
      for (int i = 0; i < m; ++i) P[i + m * j] = P[i + m * j] + A[i + m * l] * blj;
    }
  }
}

template <int n>
ARIW_LANES_TARGET inline void transpose(const V* A, V* At) {
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) At[j + n * i] = A[i + n * j];
}

// The upper Cholesky factor (chol_loops, upper form); true in the lanes
// where the scalar kernel fails (a read entry not finite, a pivot not
// positive). Those lanes hold no factor.
template <int n>
ARIW_LANES_TARGET inline M cholesky_upper(const V* A, V* R) {
  M bad = M{};
  for (int j = 0; j < n; ++j)
    for (int i = 0; i <= j; ++i) {
      const V v = A[i + n * j];
      bad |= ~finite(v);
      R[i + n * j] = v;
    }
  for (int k = 0; k < n; ++k) {
    const V d = R[k + n * k];
    bad |= ~(d > splat(0.0));
    const V ukk = root(d);
    R[k + n * k] = ukk;
    for (int j = k + 1; j < n; ++j) R[k + n * j] = R[k + n * j] / ukk;
    for (int j = k + 1; j < n; ++j) {
      const V ukj = R[k + n * j];
      for (int i = k + 1; i <= j; ++i) R[i + n * j] = R[i + n * j] - R[k + n * i] * ukj;
    }
  }
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) R[i + n * j] = splat(0.0);
  return bad;
}

// Y := U \ I (upper_loops on the identity): a zero Y(k,j) is skipped.
template <int n>
ARIW_LANES_TARGET inline void upper_solve_identity(const V* U, V* Y) {
  for (int q = 0; q < n * n; ++q) Y[q] = splat(0.0);
  for (int i = 0; i < n; ++i) Y[i + n * i] = splat(1.0);
  for (int j = 0; j < n; ++j) {
    // Below the diagonal the identity's zeros stay zero: every k > j is
    // skipped as zero in turn, so the solve starts at k = j.
    V* y = Y + n * j;
    for (int k = j; k >= 0; --k) {
      const M nz = y[k] != splat(0.0);
      y[k] = select(nz, y[k] / U[k + n * k], y[k]);
      const V yk = y[k];
      for (int i = 0; i < k; ++i) y[i] = select(nz, y[i] - yk * U[i + n * k], y[i]);
    }
  }
}

// pdinv's inverse: U = chol(A), Uinv = U \ I, Ainv = Uinv * Uinv', with U,
// Uinv and UinvT n-by-n scratch of the caller's. True in the lanes where
// the factorisation fails; also where Uinv has an entry that is not finite
// (the product then meets 0*Inf, which the triangular product skips: the
// caller takes the scalar path).
template <int n>
ARIW_LANES_TARGET inline M pdinv(const V* A, V* Ainv, V* U, V* Uinv, V* UinvT) {
  M bad = cholesky_upper<n>(A, U);
  upper_solve_identity<n>(U, Uinv);
  bad |= ~all_finite(n * n, Uinv);
  transpose<n>(Uinv, UinvT);
  gemm_upper_lower<n>(Uinv, UinvT, Ainv);
  return bad;
}

// det by LU with partial pivoting (lu_loops, then the product of the
// diagonal in index order, negated once per row interchange). LU is
// overwritten.
template <int n>
ARIW_LANES_TARGET inline V det(V* LU) {
  const M abs_mask = ~(M)splat(-0.0);  // all bits but the sign
  M negate = M{};
  for (int j = 0; j < n; ++j) {
    V* cj = LU + n * j;
    // The first entry of largest magnitude on or below the diagonal, its
    // row p and its value.
    V big = (V)((M)cj[j] & abs_mask);
    V pivot = cj[j];
    V row = splat(j);
    for (int i = j + 1; i < n; ++i) {
      const V v = (V)((M)cj[i] & abs_mask);
      const M gt = v > big;
      big = select(gt, v, big);
      pivot = select(gt, cj[i], pivot);
      row = select(gt, splat(i), row);
    }
    if (j + 1 < n) negate ^= row != splat(j);
    const M nonzero = pivot != splat(0.0);
    // Rows j and p exchanged, lane by lane, where the pivot is not zero.
    if constexpr (n > 1)
      for (int l = 0; l < kWidth; ++l) {
        const int p = static_cast<int>(row[l]);
        if (p <= j || p >= n || !nonzero[l]) continue;
        for (int k = 0; k < n; ++k) {
          const double t = LU[j + n * k][l];
          LU[j + n * k][l] = LU[p + n * k][l];
          LU[p + n * k][l] = t;
        }
      }
    const V pj = cj[j];
    for (int i = j + 1; i < n; ++i) cj[i] = select(nonzero, cj[i] / pj, cj[i]);
    for (int k = j + 1; k < n; ++k) {
      V* ck = LU + n * k;
      const V ajk = ck[j];
      for (int i = j + 1; i < n; ++i) ck[i] = ck[i] - cj[i] * ajk;
    }
  }
  V d = LU[0];
  for (int i = 1; i < n; ++i) d = d * LU[i + n * i];
  return select(negate, -d, d);
}

// Group<n>::run(args...) for the order n of 1 to kMaxOrder, false for any
// other: the kernels are templates on the order, so that their loops of
// fixed trip counts unroll and their arrays live in registers.
constexpr int kMaxOrder = 12;
template <template <int> class Group, class... Args>
ARIW_LANES_TARGET bool dispatch_order(int32_T n, Args&&... args) {
  static_assert(kMaxOrder == 12, "one case per order");
  switch (n) {
    case 1: return Group<1>::run(args...);
    case 2: return Group<2>::run(args...);
    case 3: return Group<3>::run(args...);
    case 4: return Group<4>::run(args...);
    case 5: return Group<5>::run(args...);
    case 6: return Group<6>::run(args...);
    case 7: return Group<7>::run(args...);
    case 8: return Group<8>::run(args...);
    case 9: return Group<9>::run(args...);
    case 10: return Group<10>::run(args...);
    case 11: return Group<11>::run(args...);
    case 12: return Group<12>::run(args...);
    default: return false;
  }
}
