% DEFAULT_PRIOR  The default prior of ariw_estimate (docs/estimation.md) as
% a struct, from the vector estimate_prepare computes it in (the layout
% estimate_block reads: [coef_mean(:); coef_sd(:); A_beta(:); C_dof;
% C_mean(:); nu_gamma(:); V0inv(:); nu0]), for n series and k = 1 + p + n
% coefficients per equation.
%
%   prior = default_prior (packed, n, k)
function prior = default_prior (packed, n, k)
  nk = n * k; nn = n * n;
  at = 0;
  prior.coef_mean = reshape (packed(at + (1:nk)), n, k); at = at + nk;
  prior.coef_sd = reshape (packed(at + (1:nk)), n, k); at = at + nk;
  prior.A_beta = packed(at + (1:2)).'; at = at + 2;
  prior.C_dof = packed(at + 1); at = at + 1;
  prior.C_mean = reshape (packed(at + (1:nn)), n, n); at = at + nn;
  prior.nu_gamma = packed(at + (1:2)).'; at = at + 2;
  prior.V0inv = reshape (packed(at + (1:nn)), n, n); at = at + nn;
  prior.nu0 = packed(at + 1);
  prior = orderfields (prior, {'coef_mean', 'coef_sd', 'A_beta', 'C_dof', 'C_mean', 'nu_gamma', 'nu0', 'V0inv'});
end

%!test
%! ## The Minnesota shape and the vague terms, n = 2, two lags, one exogenous
%! ## column: against the formulas of docs/estimation.md.
%! randn ("state", 9); T = 40;
%! Y = randn (T + 2, 2) .* [1 3] + [0.5 -2];
%! z = 5 * randn (T, 1);
%! data = struct ("y", Y(3:end,:), "x", [Y(2:end-1,:), Y(1:end-2,:), z], "n", 2, "p", 5, "lags", 2);
%! shrink = struct ("own_lag", [0.9; 0.3], "tightness", 0.1, "cross", 0.25, "decay", 2);
%! [ols, pr] = least_squares ("t", data, shrink);
%! r = sqrt (diag (ols.S)); sy = std (data.y).'; v = 10 * (abs (mean (data.y)).' + sy);
%! rms = sqrt (mean (z .^ 2));
%! sd = [v, 0.1 * [1 0.25; 0.25 1] .* (r ./ r.'), 0.025 * [1 0.25; 0.25 1] .* (r ./ r.'), v / rms, 0.1 * sy * [1 1]];
%! assert (pr.coef_sd, sd, -1e-13);
%! assert (pr.coef_mean, [zeros(2, 1), diag([0.9 0.3]), zeros(2, 5)]);
%! assert (pr.C_mean, 0.1 * diag (diag (ols.S)));
%! assert (pr.V0inv, 3 * ols.S);
%! assert ([pr.A_beta, pr.C_dof, pr.nu_gamma, pr.nu0], [1 1 4 2 20 6]);
