% PGIBBS_RUVO_FAST7E_MEX  One particle Gibbs update of a path of covariance matrices.
%
%   [p_sm, p_sminv, p_neff] = pgibbs_ruvo_fast7e_mex (p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, ...
%                                                     pg_c2r, pg_snr, pg_uu, pg_uu0)
%
%   Model, for t = 1 ... T (n-by-n covariance states Sigma_t):
%     Sigma_1 ~ IW(nu0, V0inv)                   (nu0: the degrees of freedom of the t = 1 variates)
%     Sigma_t | Sigma_(t-1) ~ IW(nu, (nu-n-1)*(C + A*Sigma_(t-1)*A'))
%     y_t | Sigma_t ~ N(PHI*x_t + mu + B*log(diag(Sigma_t)), Sigma_t)
%   A conditional particle filter with N particles (particle 1 is the current
%   path p_sm0, multinomial resampling at every step) is followed by a
%   backward draw of the new path. Nothing is random inside: every variate is
%   an argument, so two identical calls give identical bits.
%
%   n, N and T are the extents of pg_c2r (n-by-N-by-T).
%   Inputs (real double; extra rows, columns and slices are ignored):
%     p_sm0   n x n x T    current path, symmetric positive definite slices
%     yt      T x n        observations, row t = y_t' (no NaN: missing data is not supported)
%     xt      T x p        covariates, row t = x_t'
%     nu      scalar       degrees of freedom of the transition, nu > n + 1
%     A, C    n x n        transition: E[Sigma_t | Sigma_(t-1)] = C + A*Sigma_(t-1)*A'
%     mu      n x 1        intercept of the observation mean (exactly one column)
%     PHI     n x p        covariate loadings
%     B       n x n        loadings of the log-variances on the observation mean
%     V0inv   n x n        inverse-Wishart scale of the initial state (read only when N >= 2)
%     pg_c2r  n x N x T    chi-square variates: pg_c2r(k,i,t) ~ chi2(nu0 - k + 1) at t = 1,
%                          chi2(nu - k + 1) for t >= 2; column i = 1 is never read
%     pg_snr  n(n-1)/2 x N x T   standard normal variates (strict upper triangle of the
%                          Bartlett factor, column by column)
%     pg_uu   N x T        uniforms on [0, 1) of the forward resampling (row 1 and column 1 unused)
%     pg_uu0  T elements   uniforms on [0, 1) of the backward draw, element t for time t
%   The plug-in does not test the laws of the variates; ariw_pg_variates draws
%   all four arrays with the right laws.
%
%   Outputs:
%     p_sm    n x n x T    the new path (bit copies of the chosen particles)
%     p_sminv n x n x T    the precision matrix stored with each chosen particle
%     p_neff  T x 1        effective sample size 1/sum(w.^2) of the forward weights (monitoring)
%   Feed p_sm back as the next call's p_sm0.
%
%   Errors (err.identifier); each check fires where the value is first used:
%     ariw:runtime:indexOutOfBounds   too few rows of yt or xt, slices of p_sm0, columns or
%                                     slices of pg_snr, rows or columns of pg_uu, elements of
%                                     pg_uu0; T = 0 or N = 0; a resampling uniform at or above
%                                     its total weight, or NaN weights (e.g. NaN in yt)
%     Coder:MATLAB:posdef             a slice of p_sm0, V0inv or a transition scale not
%                                     positive definite (in particular nu <= n + 1)
%     Coder:MATLAB:square             a slice of p_sm0 not square
%     Coder:MATLAB:innerdim           A, PHI, B or xt extents that do not fit
%     ariw:runtime:sizeMismatch       C extents, mu rows, yt columns, pg_snr rows
%     ariw:runtime:subAssignSizeMismatch   a slice of p_sm0 square but not n x n
%     Coder:toolbox:ElFunDomainError  a negative chi-square variate ("sqrt"), a negative
%                                     diagonal or determinant ("log")
%     ariw:input:*                    an input not real double, sparse, too many dimensions
%     EMLRT:runTime:WrongNumberOfInputs, EMLRT:runTime:TooManyOutputArguments
%   The messages speak of the plug-in's internals; ariw_pg_update checks the
%   same call up front and names the argument in your terms.
%
%   Example:
%     n = 2; N = 50; T = 40; nu = 8; nu0 = 8;
%     A = 0.9 * eye (n); C = 0.1 * eye (n); V0inv = (nu0 - n - 1) * eye (n);
%     mu = zeros (n, 1); PHI = zeros (n, 1); B = zeros (n); xt = ones (T, 1);
%     yt = randn (T, n); p_sm0 = repmat (eye (n), [1 1 T]);
%     [c2r, snr, uu, uu0] = ariw_pg_variates (n, N, T, nu, nu0);
%     [p_sm, p_sminv, p_neff] = pgibbs_ruvo_fast7e_mex (p_sm0, yt, xt, nu, A, C, mu, PHI, B, ...
%                                                       V0inv, c2r, snr, uu, uu0);
%
%   Plug-ins: pg_sampler (R2016a build) and pg_sampler_r2017a; both give the
%   same bits. Documentation: docs/sampler.md, docs/errors.md.
%
%   See also ariw_pg_update, ariw_pg_variates, ariw_logpath, ariw.
