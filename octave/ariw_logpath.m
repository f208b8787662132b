% ARIW_LOGPATH  Log density of a covariance path under the model's initial and transition laws.
%
%   lp = ariw_logpath (path, params)
%   [lp, lpt] = ariw_logpath (path, params)
%
%   path is n-by-n-by-T, slice t the covariance matrix Sigma_t; params a
%   parameter struct (fields A, C, nu, mu, PHI, B, V0inv, nu0; only A, C,
%   nu, V0inv and nu0 enter). The laws are
%
%     Sigma_1             ~ IW(nu0, V0inv)
%     Sigma_t | Sigma_t-1 ~ IW(nu, (nu - n - 1) (C + A Sigma_t-1 A'))
%
%   with the inverse-Wishart log density, normalising constant included,
%
%     log IW(X; d, Psi) = (d/2) log|Psi| - (d n/2) log 2 - log Gamma_n(d/2)
%                         - ((d + n + 1)/2) log|X| - tr(Psi inv(X))/2.
%
%   lp is the sum over t; lpt (T-by-1) holds the term of each time (lpt(1)
%   the initial law). Because every constant is kept, lp can be compared
%   across values of nu, which is what a Metropolis step on A, C or nu needs.
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     [y, Sigma] = ariw_simulate (p, 100, 1);
%     lp = ariw_logpath (Sigma, p);
%
%   See also ariw_simulate, ariw_estimate.
function [lp, lpt] = ariw_logpath (path, params)
  if (nargin ~= 2)
    usage_error ('ariw_logpath');
  end
  n = params_check (params, 'ariw_logpath');
  if (~isnumeric (path) || ~isreal (path) || ndims (path) > 3 || size (path, 1) ~= n || size (path, 2) ~= n)
    error ('ariw:badShape', 'ariw_logpath: path must be %d-by-%d-by-T (n = %d); it is %s', ...
           n, n, n, strjoin (arrayfun (@num2str, size (path), 'UniformOutput', false), '-by-'));
  end
  [Xinv, ldX, bad] = path_factors (path);
  if (bad)
    error ('ariw:notPosDef', 'ariw_logpath: path(:,:,%d) is not symmetric positive definite', bad);
  end
  lpt = logpath_terms (path, Xinv, ldX, params);
  lp = sum (lpt);
end

%!shared params
%! params = struct ("A", diag ([0.7 0.4]), "C", [0.5 0.1; 0.1 0.3], "nu", 9, ...
%!                  "mu", zeros (2, 1), "PHI", zeros (2, 0), "B", zeros (2), ...
%!                  "V0inv", [2 0.3; 0.3 1], "nu0", 6);

%!test
%! ## n = 1: the inverse-Wishart law is inverse-gamma(d/2, psi/2).
%! p = struct ("A", 0.8, "C", 0.3, "nu", 7, "mu", 0, "PHI", zeros (1, 0), "B", 0, "V0inv", 1.5, "nu0", 4);
%! x = [0.9; 1.4; 0.6];
%! invgamma = @(x, a, b) a * log (b) - gammaln (a) - (a + 1) * log (x) - b / x;
%! expect = [invgamma(x(1), 2, 0.75);
%!           invgamma(x(2), 3.5, 5 * (0.3 + 0.64 * x(1)) / 2);
%!           invgamma(x(3), 3.5, 5 * (0.3 + 0.64 * x(2)) / 2)];
%! [lp, lpt] = ariw_logpath (reshape (x, 1, 1, 3), p);
%! assert (lpt, expect, 1e-12);
%! assert (lp, sum (expect), 1e-12);

%!test
%! ## n = 2 against the Wishart density of the inverse and its Jacobian
%! ## |X|^-(n+1), with the multivariate gamma written out for n = 2.
%! function v = iw_by_wishart (X, d, Psi)
%!   W = inv (X); S = inv (Psi);
%!   lg2 = 0.5 * log (pi) + gammaln (d / 2) + gammaln ((d - 1) / 2);
%!   v = (d - 3) / 2 * log (det (W)) - trace (S \ W) / 2 - d * log (2) ...
%!       - d / 2 * log (det (S)) - lg2 - 3 * log (det (X));
%! endfunction
%! X1 = [1.2 0.3; 0.3 0.8]; X2 = [0.9 -0.1; -0.1 0.5];
%! [lp, lpt] = ariw_logpath (cat (3, X1, X2), params);
%! Psi2 = (params.nu - 3) * (params.C + params.A * X1 * params.A');
%! assert (lpt(1), iw_by_wishart (X1, params.nu0, params.V0inv), 1e-10);
%! assert (lpt(2), iw_by_wishart (X2, params.nu, Psi2), 1e-10);

%!test
%! ## The normalising constant in nu: draws of IW(nu1, Psi1) reweighted to
%! ## IW(nu2, Psi2) have importance weights of mean 1 (a Monte-Carlo check of
%! ## the whole density, constants included, with draws from the generator).
%! ## With A = 0 every transition term is the density of its own slice.
%! randg ("state", 31); randn ("state", 32);
%! n = 2; K = 40000; nu1 = 12; Psi1 = [1 0.2; 0.2 0.6] * (nu1 - n - 1);
%! [c2r, snr] = ariw_iw_variates (n, nu1, K, 1);
%! Z = gen_Inuwishinv (c2r, snr); Lp = chol (Psi1, "lower");
%! X = zeros (n, n, K);
%! for k = 1:K
%!   Xk = Lp * Z(:,:,k) * Lp'; X(:,:,k) = (Xk + Xk') / 2;
%! endfor
%! p1 = params; p1.A = zeros (n); p1.nu = nu1; p1.C = Psi1 / (nu1 - n - 1);
%! p2 = params; p2.A = zeros (n); p2.nu = 14; p2.C = [1.1 0.1; 0.1 0.7];
%! [~, l1] = ariw_logpath (X, p1); [~, l2] = ariw_logpath (X, p2);
%! w = exp (l2(2:end) - l1(2:end));
%! assert (abs (mean (w) - 1) < 5 * std (w) / sqrt (K - 1));
%! assert (std (w) / sqrt (K - 1) < 0.02);   # the check has power

%!error <nu = 3 must exceed n \+ 1 = 3> ariw_logpath (eye (2), setfield (params, "nu", 3))
%!error <path\(:,:,2\) is not symmetric positive definite> ariw_logpath (cat (3, eye (2), -eye (2)), params)
%!error <path must be 2-by-2-by-T> ariw_logpath (eye (3), params)
%!error <params has no field C> ariw_logpath (eye (2), rmfield (params, "C"))
%!error <C is not positive definite> ariw_logpath (eye (2), setfield (params, "C", [1 2; 2 1]))

%!test
%! ## Parameters built with eye (Octave's diagonal-matrix type) give the
%! ## density of their full copies.
%! p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%!             'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%! [~, Sigma] = ariw_simulate (p, 30, 1);
%! q = p; q.A = full (p.A); q.C = full (p.C); q.V0inv = full (p.V0inv);
%! assert (ariw_logpath (Sigma, p), ariw_logpath (Sigma, q), 1e-10);
