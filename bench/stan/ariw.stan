// The autoregressive inverse-Wishart model of docs/estimation.md, for
// comparing ariw_estimate with Stan's NUTS on the same data and prior:
//
//   y_t = mu + PHI x_t + B log diag(Sigma_t) + chol(Sigma_t) e_t,  e_t ~ N(0, I)
//   Sigma_1 ~ IW(nu0, V0inv),  Sigma_t | Sigma_t-1 ~ IW(nu, Psi_t),
//   Psi_t = (nu - n - 1) (C + A Sigma_t-1 A'),  A = diag(a).
//
// The path is non-centred through the Bartlett factors of its transitions:
// with M_t = chol(Psi_t) (lower) and U_t upper triangular, U_t(i,i) the root
// of a chi-square with d - i + 1 degrees of freedom (d = nu, or nu0 at t = 1)
// and standard normals above the diagonal, U_t' U_t ~ Wishart(d, I) (the
// convention of the generator, docs/generator.md) and
//
//   Sigma_t = M_t (U_t' U_t)^-1 M_t' ~ IW(d, Psi_t).
//
// Each chi-square is c = k exp(sqrt(2/k) w) with w unconstrained, so that w
// is roughly standard normal whatever k; its density carries the Jacobian
// dc/dw = sqrt(2/k) c. The sampler moves (w, z) and the parameters; the
// path follows from them deterministically.
//
// Written for rstan 2.21 (Debian's r-cran-rstan): old array syntax.
functions {
  // log p(w, z | parameters) + log p(y | path, G) over t = 1..T, followed by
  // log diag(Sigma_t) for t = 1..T (n values per t). One function serves the
  // model block and the generated quantities, so both see the same path.
  vector ariw_path(int n, int T, int p, matrix y, matrix x, matrix G, vector a, matrix C,
                   real nu, real nu0, matrix M0, matrix w, matrix z) {
    vector[1 + n * T] out;
    matrix[n, n] Sigma;
    matrix[n, n] M;
    matrix[n, n] L;
    matrix[n, n] J;
    vector[n] c;
    vector[n] logdiag;
    vector[1 + p + n] v;
    real lp = 0;
    for (t in 1:T) {
      real d;
      int q = 1;
      if (t == 1) {
        d = nu0;
        M = M0;
      } else {
        matrix[n, n] Psi = (nu - n - 1) * (C + quad_form_diag(Sigma, a));
        d = nu;
        M = cholesky_decompose(0.5 * (Psi + Psi'));
      }
      // L = U' (lower): roots of the chi-squares on the diagonal, the
      // normals below it, placed column by column in U (row by row in L).
      L = rep_matrix(0, n, n);
      for (i in 1:n) {
        real k = d - i + 1;
        real s = sqrt(2 / k);
        c[i] = k * exp(s * w[i, t]);
        lp += chi_square_lpdf(c[i] | k) + log(c[i]) + log(s);
        L[i, i] = sqrt(c[i]);
      }
      for (j in 2:n) {
        for (i in 1:(j - 1)) {
          L[j, i] = z[q, t];
          q += 1;
        }
      }
      lp += normal_lpdf(col(z, t) | 0, 1);
      // Sigma = M L^-T L^-1 M' = J' J with J = L^-1 M'.
      J = mdivide_left_tri_low(L, M');
      Sigma = crossprod(J);
      logdiag = log(columns_dot_self(J)');
      v[1] = 1;
      if (p > 0) v[2:(1 + p)] = x[t]';
      v[(2 + p):(1 + p + n)] = logdiag;
      {
        // y_t ~ N(G v, Sigma): Sigma^-1 = M^-T L L' M^-1 and
        // log det Sigma = 2 sum log diag M - sum log c.
        vector[n] r = L' * mdivide_left_tri_low(M, y[t]' - G * v);
        lp += -0.5 * dot_self(r) - sum(log(diagonal(M))) + 0.5 * sum(log(c)) - 0.5 * n * log(2 * pi());
      }
      out[(2 + (t - 1) * n):(1 + t * n)] = logdiag;
    }
    out[1] = lp;
    return out;
  }
}
data {
  int<lower=1> n;
  int<lower=2> T;
  int<lower=0> p;
  matrix[T, n] y;
  matrix[T, p] x;
  // the prior of ariw_estimate (fit.prior), so that both use the same numbers
  matrix[n, 1 + p + n] coef_mean;
  matrix<lower=0>[n, 1 + p + n] coef_sd;
  vector<lower=0>[2] A_beta;
  real<lower=n - 1> C_dof;
  cov_matrix[n] C_mean;
  vector<lower=0>[2] nu_gamma;
  real<lower=n + 1> nu0;
  cov_matrix[n] V0inv;
  // times whose log-variances are reported
  int<lower=0> n_times;
  int<lower=1, upper=T> times[n_times];
}
transformed data {
  matrix[n, n] M0 = cholesky_decompose(V0inv);
  int m = n * (n - 1) / 2;
}
parameters {
  matrix[n, 1 + p + n] G;            // [mu, PHI, B]
  vector<lower=0, upper=1>[n] a;     // diag(A)
  cov_matrix[n] C;
  real<lower=n + 1> nu;
  matrix[n, T] w;                    // the chi-squares, log-scaled
  matrix[m, T] z;                    // the normals above the Bartlett diagonals
}
model {
  vector[1 + n * T] r = ariw_path(n, T, p, y, x, G, a, C, nu, nu0, M0, w, z);
  target += r[1];
  target += normal_lpdf(to_vector(G) | to_vector(coef_mean), to_vector(coef_sd));
  target += beta_lpdf(a | A_beta[1], A_beta[2]);
  target += wishart_lpdf(C | C_dof, C_mean / C_dof);
  target += gamma_lpdf(nu - n - 1 | nu_gamma[1], 1 / nu_gamma[2]);
}
generated quantities {
  matrix[n, n_times] logvar;
  {
    vector[1 + n * T] r = ariw_path(n, T, p, y, x, G, a, C, nu, nu0, M0, w, z);
    for (j in 1:n_times)
      logvar[1:n, j] = r[(2 + (times[j] - 1) * n):(1 + times[j] * n)];
  }
}
