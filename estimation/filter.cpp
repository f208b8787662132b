#include "estimation/filter.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "estimation/bartlett_factors.h"
#include "estimation/dense.h"
#include "estimation/filter_lanes.h"

namespace ariw {
namespace estimation {

namespace {

const double kMinusInf = -std::numeric_limits<double>::infinity();

// Sigma ~ IW(d, L L') by the Bartlett construction: Z lower triangular with
// Z_ii^2 ~ chi-square(d - i) (0-based i) and standard normals below, then
// Sigma = H' H with H = Z^-1 L', so that Sigma^-1 = L^-T Z Z' L^-1 is
// Wishart(d, (L L')^-1). laws are bartlett_laws(d).
void draw_inverse_wishart(const double* L, const GammaLaw* laws, int32_t n, RandomStream& rs, double* sigma,
                          double* Z, double* H) {
  draw_bartlett_factor(laws, n, rs, Z);
  bartlett_inverse_product(L, Z, n, H, sigma);
}

// Particles first .. N-1 of a time step drawn from IW(d, L L') with L the
// factor of their parent (parent_factor(j)), `width` at a time: the
// group's Bartlett factors in the stream's order (draw_bartlett_factors),
// then combined on the lanes. False when a parent has no factor (checked
// before its child draws, as the scalar sweep does).
template <class ParentFactor>
bool draw_group_lanes(int width, int32_t first, int32_t N, int32_t n, const GammaLaw* laws, RandomStream& rs,
                      double* zlanes, double* sig_t, ParentFactor parent_factor) {
  const size_t nn = static_cast<size_t>(n) * n;
  for (int32_t j = first; j < N; j += width) {
    const int32_t count = N - j < width ? N - j : width;
    const double* L[kMaxFilterLanes];
    double* Z[kMaxFilterLanes];
    double* out[kMaxFilterLanes];
    int32_t factored = 0;  // the particles whose parents have factors
    while (factored < count && (L[factored] = parent_factor(j + factored))) ++factored;
    for (int32_t l = 0; l < width; ++l) {
      Z[l] = zlanes + nn * (l < count ? l : 0);
      out[l] = sig_t + nn * (j + (l < count ? l : 0));
      if (l >= count) L[l] = L[0];
    }
    if (factored < count) {  // the draws before the first parent without a factor
      for (int32_t l = 0; l < factored; ++l) draw_bartlett_factor(laws, n, rs, Z[l]);
      return false;
    }
    draw_bartlett_factors(laws, n, count, rs, Z);
    bartlett_group(width, n, L, Z, count, out);
  }
  return true;
}

// log of the multivariate t predictive density of e given the scale's
// factor L, at d degrees of freedom of the inverse-Wishart transition, up to
// the constant lgm = log Gamma((d+1)/2) - log Gamma((d-n+1)/2) - n/2 log pi.
// logdet_L is chol_logdet(L, n), made once for this and the parent's record.
double log_predictive(const double* L, double logdet_L, const double* e, double d, int32_t n, double lgm,
                      double* work) {
  double q = chol_quadratic(L, e, work, n);
  return lgm - 0.5 * logdet_L - 0.5 * (d + 1) * xlog1p(q);
}

double predictive_constant(double d, int32_t n) {
  return xlgamma(0.5 * (d + 1)) - xlgamma(0.5 * (d - n + 1)) - 0.5 * n * xlog(M_PI);
}

// Index drawn from normalised cumulative weights cumw (last entry 1).
int32_t draw_index(const double* cumw, int32_t N, double u) {
  int32_t i = 0;
  while (i < N - 1 && cumw[i] < u) ++i;
  return i;
}

// Multinomial resampling into out[0..M-1], in increasing index order: M
// uniforms sorted by buckets (bucket b holds [b/M, (b+1)/M); a bucket holds
// one uniform on average, sorted by insertion), then one pass over the
// cumulative weights.
void resample_sorted(const double* cumw, int32_t N, int32_t M, RandomStream& rs, int32_t* out, double* sorted,
                     int32_t* bucket_start) {
  for (int32_t b = 0; b <= M; ++b) bucket_start[b] = 0;
  // out holds each uniform's bucket until the uniforms are placed
  for (int32_t m = 0; m < M; ++m) {
    double u = uniform(rs);
    int32_t b = static_cast<int32_t>(u * M);
    if (b >= M) b = M - 1;
    sorted[m] = u;
    out[m] = b;
    ++bucket_start[b + 1];
  }
  for (int32_t b = 0; b < M; ++b) bucket_start[b + 1] += bucket_start[b];
  // place by bucket (stable), using the tail of `sorted` beyond M as scratch
  double* placed = sorted + M;
  for (int32_t m = 0; m < M; ++m) placed[bucket_start[out[m]]++] = sorted[m];
  for (int32_t m = 1; m < M; ++m) {  // insertion sort: nearly sorted already
    double v = placed[m];
    int32_t j = m - 1;
    while (j >= 0 && placed[j] > v) {
      placed[j + 1] = placed[j];
      --j;
    }
    placed[j + 1] = v;
  }
  int32_t i = 0;
  for (int32_t m = 0; m < M; ++m) {
    while (i < N - 1 && cumw[i] < placed[m]) ++i;
    out[m] = i;
  }
}

// Normalised log weights lw (N) in place; returns log of the sum of exp(lw)
// (-Inf when no weight is finite) and the effective sample size in *ess;
// the normalised weights exp(lw) in `weights` (N).
double normalise_log_weights(double* lw, int32_t N, double* ess, double* weights) {
  double m = kMinusInf;
  for (int32_t i = 0; i < N; ++i)
    if (lw[i] > m) m = lw[i];
  if (!std::isfinite(m)) return kMinusInf;
  exp_shifted(lw, m, N, weights);
  double s = 0.0;
  for (int32_t i = 0; i < N; ++i) s += weights[i];
  double ls = m + xlog(s), s2 = 0.0;
  for (int32_t i = 0; i < N; ++i) lw[i] -= ls;
  exp_shifted(lw, 0.0, N, weights);
  for (int32_t i = 0; i < N; ++i) s2 += weights[i] * weights[i];
  *ess = 1.0 / s2;
  return ls;
}

}  // namespace

void filter_reserve(FilterWork& w, int32_t n, int32_t T, int32_t N) {
  size_t nn = static_cast<size_t>(n) * n;
  w.n = n;
  w.T = T;
  w.N = N;
  w.sigma.resize(nn * N * T);
  w.logw.resize(static_cast<size_t>(N) * T);
  w.logdet_psi.resize(static_cast<size_t>(N) * T);
  w.ancestor.resize(static_cast<size_t>(N) * T);
  w.ess.resize(T);
  w.e0.resize(static_cast<size_t>(n) * T);
  w.psi.resize(nn * N);
  w.psi_chol.resize(nn * N);
  w.evec.resize(static_cast<size_t>(n) * N);
  w.lv.resize(N + 1);
  w.cumw.resize(N + 1);
  w.scratch.resize(8 * nn + 8 * n + 2 * N + 2);
  w.buckets.resize(N + 1);
  w.laws.resize(n);
  w.factor.resize(nn * N);
  w.factor_ok.resize(N);
  w.zlanes.resize(kMaxFilterLanes * nn);
}

double run_filter(const Data& data, const Params& P, const Prior& prior, FilterWork& w, RandomStream& rs,
                  const double* reference) {
  const int32_t n = data.n, T = data.T, N = w.N, p = data.p;
  const size_t nn = static_cast<size_t>(n) * n;
  const double* G = P.G.data();
  const double* B = G + static_cast<size_t>(n) * (1 + p);
  bool bzero = true;
  for (size_t i = 0; i < nn; ++i) bzero = bzero && B[i] == 0.0;
  for (int32_t t = 0; t < T; ++t)
    for (int32_t i = 0; i < n; ++i) {
      double s = data.y[t + static_cast<size_t>(i) * T] - G[i];
      for (int32_t j = 0; j < p; ++j) s -= G[i + static_cast<size_t>(n) * (1 + j)] * data.x[t + static_cast<size_t>(j) * T];
      w.e0[i + static_cast<size_t>(t) * n] = s;
    }
  double* Lp = w.scratch.data();  // factor of Psi + e e'
  double* Z = Lp + nn;
  double* H = Z + nn;
  double* Ls = H + nn;
  double* M = Ls + nn;
  double* vec = M + nn;       // n
  double* vec2 = vec + n;     // n
  double* logdiag = vec2 + n; // n
  double* spacing = logdiag + n; // 2 N
  const double k = P.nu - n - 1;
  const double lgm_nu = predictive_constant(P.nu, n);
  const int32_t first = reference ? 1 : 0;  // first resampled slot
  const int width = filter_lanes_enabled(n) ? filter_lanes_width() : 0;
  const bool lanes = width > 0;
  const double log_N = xlog(static_cast<double>(N));
  double loglik = 0.0;

  for (int32_t t = 0; t < T; ++t) {
    const double* e0 = &w.e0[static_cast<size_t>(t) * n];
    double* sig_t = &w.sigma[nn * N * t];
    double* lw_t = &w.logw[static_cast<size_t>(N) * t];
    int32_t* anc_t = &w.ancestor[static_cast<size_t>(N) * t];
    if (t == 0) {
      // One parent: the initial law IW(nu0, V0).
      const double d = prior.nu0;
      if (!chol_lower(prior.V0.data(), w.psi_chol.data(), n)) return kMinusInf;
      for (int32_t i = 0; i < n; ++i) {
        double s = e0[i];
        if (!bzero) {
          double div = d > n + 1 ? d - n - 1 : d;
          for (int32_t j = 0; j < n; ++j) s -= B[i + j * n] * xlog(prior.V0[j + j * n] / div);
        }
        w.evec[i] = s;
      }
      loglik += log_predictive(w.psi_chol.data(), chol_logdet(w.psi_chol.data(), n), w.evec.data(), d, n,
                               predictive_constant(d, n), vec);
      for (int32_t b = 0; b < n; ++b)
        for (int32_t a = 0; a < n; ++a) M[a + b * n] = prior.V0[a + b * n] + w.evec[a] * w.evec[b];
      if (!chol_lower(M, Lp, n)) return kMinusInf;
      for (int32_t j = 0; j < N; ++j) anc_t[j] = 0;
      if (first > 0) std::memcpy(sig_t, reference, nn * sizeof(double));
      bartlett_laws(d + 1, n, w.laws.data());
      if (lanes)
        draw_group_lanes(width, first, N, n, w.laws.data(), rs, w.zlanes.data(), sig_t, [Lp](int32_t) { return Lp; });
      else
        for (int32_t j = first; j < N; ++j) draw_inverse_wishart(Lp, w.laws.data(), n, rs, sig_t + nn * j, Z, H);
      w.ess[0] = N;
    } else {
      const double* sig_prev = &w.sigma[nn * N * (t - 1)];
      const GammaLaw* laws_nu = w.laws.data();
      if (t == 1) bartlett_laws(P.nu + 1, n, w.laws.data());
      const double* lw_prev = &w.logw[static_cast<size_t>(N) * (t - 1)];
      double* ldpsi_t = &w.logdet_psi[static_cast<size_t>(N) * t];
      if (lanes) {
        const ParentLanes g{n, k, P.nu, lgm_nu, P.C.data(), P.a.data(), bzero ? nullptr : B, e0, sig_prev, lw_prev};
        for (int32_t i = 0; i < N; i += width)
          if (!parent_group(width, g, i, N - i < width ? N - i : width, ldpsi_t, w.evec.data(), w.lv.data(), w.factor.data(),
                            w.factor_ok.data()))
            return kMinusInf;
      } else {
        for (int32_t i = 0; i < N; ++i) {
          const double* S = sig_prev + nn * i;
          double* psi = &w.psi[nn * i];
          double* L = &w.psi_chol[nn * i];
          double* e = &w.evec[static_cast<size_t>(n) * i];
          for (int32_t b = 0; b < n; ++b)
            for (int32_t a = 0; a < n; ++a) psi[a + b * n] = k * (P.C[a + b * n] + P.a[a] * P.a[b] * S[a + b * n]);
          if (!chol_lower(psi, L, n)) return kMinusInf;
          const double ld = chol_logdet(L, n);
          ldpsi_t[i] = ld;
          if (!bzero)
            for (int32_t j = 0; j < n; ++j) logdiag[j] = xlog(psi[j + j * n] / k);
          for (int32_t r = 0; r < n; ++r) {
            double s = e0[r];
            if (!bzero)
              for (int32_t j = 0; j < n; ++j) s -= B[r + j * n] * logdiag[j];
            e[r] = s;
          }
          w.lv[i] = lw_prev[i] + log_predictive(L, ld, e, P.nu, n, lgm_nu, vec);
        }
      }
      double ess = 0.0;
      double ls = normalise_log_weights(w.lv.data(), N, &ess, w.cumw.data());
      if (!std::isfinite(ls)) return kMinusInf;
      loglik += ls;
      w.ess[t] = ess;
      double c = 0.0;
      for (int32_t i = 0; i < N; ++i) {
        c += w.cumw[i];
        w.cumw[i] = c;
      }
      for (int32_t i = 0; i < N; ++i) w.cumw[i] /= c;
      w.cumw[N - 1] = 1.0;
      if (reference) anc_t[0] = 0;
      resample_sorted(w.cumw.data(), N, N - first, rs, anc_t + first, spacing, w.buckets.data());
      if (first > 0) std::memcpy(sig_t, reference + nn * t, nn * sizeof(double));
      if (lanes) {
        const double* factor = w.factor.data();
        const uint8_t* ok = w.factor_ok.data();
        if (!draw_group_lanes(width, first, N, n, laws_nu, rs, w.zlanes.data(), sig_t, [=](int32_t j) {
              const int32_t a = anc_t[j];
              return ok[a] ? factor + nn * a : nullptr;
            }))
          return kMinusInf;
      } else {
        int32_t factored = -1;  // parent whose Psi + e e' is in Lp: children of one parent are adjacent
        for (int32_t j = first; j < N; ++j) {
          int32_t a = anc_t[j];
          if (a != factored) {
            const double* psi = &w.psi[nn * a];
            const double* e = &w.evec[static_cast<size_t>(n) * a];
            for (int32_t q = 0; q < n; ++q)
              for (int32_t r = 0; r < n; ++r) M[r + q * n] = psi[r + q * n] + e[r] * e[q];
            if (!chol_lower(M, Lp, n)) return kMinusInf;
            factored = a;
          }
          draw_inverse_wishart(Lp, laws_nu, n, rs, sig_t + nn * j, Z, H);
        }
      }
    }
    // The weights of the new particles: uniform when B = 0 (fully adapted).
    if (bzero) {
      for (int32_t j = 0; j < N; ++j) lw_t[j] = -log_N;
      continue;
    }
    if (lanes) {
      for (int32_t j = 0; j < N; j += width) {
        const int32_t count = N - j < width ? N - j : width;
        const double* S[kMaxFilterLanes];
        const double* e[kMaxFilterLanes];
        for (int32_t l = 0; l < width; ++l) {
          const int32_t jl = j + (l < count ? l : count - 1);
          S[l] = sig_t + nn * jl;
          e[l] = &w.evec[static_cast<size_t>(n) * (t == 0 ? 0 : anc_t[jl])];
        }
        if (!child_weight_group(width, n, B, e0, S, e, count, lw_t + j)) return kMinusInf;
      }
    } else {
      for (int32_t j = 0; j < N; ++j) {
        const double* S = sig_t + nn * j;
        if (!chol_lower(S, Ls, n)) return kMinusInf;
        for (int32_t q = 0; q < n; ++q) logdiag[q] = xlog(S[q + q * n]);
        for (int32_t r = 0; r < n; ++r) {
          double s = e0[r];
          for (int32_t q = 0; q < n; ++q) s -= B[r + q * n] * logdiag[q];
          vec2[r] = s;
        }
        const double* e = &w.evec[static_cast<size_t>(n) * (t == 0 ? 0 : anc_t[j])];
        lw_t[j] = -0.5 * (chol_quadratic(Ls, vec2, vec, n) - chol_quadratic(Ls, e, vec, n));
      }
    }
    double ess = 0.0;
    double ls = normalise_log_weights(lw_t, N, &ess, spacing);
    if (!std::isfinite(ls)) return kMinusInf;
    loglik += ls - log_N;
    if (t == 0) w.ess[0] = ess;
  }
  return std::isfinite(loglik) ? loglik : kMinusInf;
}

namespace {

int32_t draw_from_log_weights(const double* lw, int32_t N, double* cumw, RandomStream& rs) {
  double m = kMinusInf;
  for (int32_t i = 0; i < N; ++i)
    if (lw[i] > m) m = lw[i];
  if (!std::isfinite(m)) return -1;
  exp_shifted(lw, m, N, cumw);
  double c = 0.0;
  for (int32_t i = 0; i < N; ++i) {
    c += cumw[i];
    cumw[i] = c;
  }
  double u = uniform(rs) * c;
  return draw_index(cumw, N, u);
}

}  // namespace

bool backward_draw(const Params& P, FilterWork& w, RandomStream& rs, double* path) {
  const int32_t n = w.n, T = w.T, N = w.N;
  const size_t nn = static_cast<size_t>(n) * n;
  const double k = P.nu - n - 1;
  double* L = w.scratch.data();
  double* S = L + nn;
  double* inv_work = S + nn;
  double* coef = inv_work + nn;  // a_a a_b, the products the scalar loop makes first
  const int width = filter_lanes_enabled(n) ? filter_lanes_width() : 0;
  const bool lanes = width > 0;
  for (int32_t bb = 0; bb < n; ++bb)
    for (int32_t a = 0; a < n; ++a) coef[a + bb * n] = P.a[a] * P.a[bb];
  int32_t b = draw_from_log_weights(&w.logw[static_cast<size_t>(N) * (T - 1)], N, w.cumw.data(), rs);
  if (b < 0) return false;
  std::memcpy(path + nn * (T - 1), &w.sigma[nn * (N * static_cast<size_t>(T - 1) + b)], nn * sizeof(double));
  for (int32_t t = T - 2; t >= 0; --t) {
    if (!chol_lower(path + nn * (t + 1), L, n)) return false;
    chol_inverse(L, S, inv_work, n);
    double trCS = 0.0;
    for (size_t q = 0; q < nn; ++q) trCS += P.C[q] * S[q];
    if (lanes) {
      const double* sig_t = &w.sigma[nn * N * static_cast<size_t>(t)];
      const double* lw_t = &w.logw[static_cast<size_t>(N) * t];
      const double* ldpsi = &w.logdet_psi[static_cast<size_t>(N) * (t + 1)];
      const FilterBackwardLanes g{n, coef, S, sig_t, lw_t, ldpsi, 0.5 * P.nu, 0.5 * k, trCS};
      for (int32_t i = 0; i < N; i += width) backward_group(width, g, i, N - i < width ? N - i : width, w.lv.data());
    } else {
      for (int32_t i = 0; i < N; ++i) {
        const double* X = &w.sigma[nn * (N * static_cast<size_t>(t) + i)];
        double tr = 0.0;
        for (int32_t bb = 0; bb < n; ++bb)
          for (int32_t a = 0; a < n; ++a) tr += coef[a + bb * n] * X[a + bb * n] * S[a + bb * n];
        w.lv[i] = w.logw[static_cast<size_t>(N) * t + i] +
                  0.5 * P.nu * w.logdet_psi[static_cast<size_t>(N) * (t + 1) + i] - 0.5 * k * (trCS + tr);
      }
    }
    b = draw_from_log_weights(w.lv.data(), N, w.cumw.data(), rs);
    if (b < 0) return false;
    std::memcpy(path + nn * t, &w.sigma[nn * (N * static_cast<size_t>(t) + b)], nn * sizeof(double));
  }
  return true;
}

void lineage_draw(FilterWork& w, RandomStream& rs, double* path) {
  const int32_t n = w.n, T = w.T, N = w.N;
  const size_t nn = static_cast<size_t>(n) * n;
  int32_t b = draw_from_log_weights(&w.logw[static_cast<size_t>(N) * (T - 1)], N, w.cumw.data(), rs);
  if (b < 0) b = 0;  // finite likelihood: some final weight is finite
  for (int32_t t = T - 1; t >= 0; --t) {
    std::memcpy(path + nn * t, &w.sigma[nn * (N * static_cast<size_t>(t) + b)], nn * sizeof(double));
    if (t > 0) b = w.ancestor[static_cast<size_t>(N) * t + b];
  }
}

}  // namespace estimation
}  // namespace ariw
