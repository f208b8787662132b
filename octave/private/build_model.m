% BUILD_MODEL  What every chain of ariw_estimate needs, from the prepared
% data (estimate_data) and the options o: the data, the least-squares fit
% used for defaults and starts (model.ols: G, S, se, and collinear, the
% smallest eigenvalue of the residual correlation with its eigenvector),
% the prior (defaults overridden by the fields of o.prior, each checked),
% the first proposal scales and the fingerprints of the run, which
% checkpoints and chain files carry. Each job is a routine of its own; the
% numbers of the fit and of the default prior come from the estimator
% plug-in (least_squares), the code the Python package runs too.
%
%   model = build_model (fname, data, o)
function model = build_model (fname, data, o)
  [shrink, given] = shrinkage_settings (fname, o.prior, data.n);
  [ols, prior] = least_squares (fname, data, shrink);
  ols.collinear = collinearity_check (fname, ols.collinear, data.names);
  model = struct ('y', data.y, 'x', data.x, 'n', data.n, 'p', data.p, 'T', data.T, 'particles', o.particles);
  model.prior = prior_check (fname, data, ols, prior, given);
  model.ols = ols;
  model.scale0 = proposal_scales ();
  model.lags = data.lags; model.names = data.names; model.dates = data.dates;
  model.exogenous = data.q;
  model.exogenous_names = data.exogenous_names;
  [model.fingerprint, model.fingerprint_extendable] = run_fingerprint (fname, model, o);
end

%!test
%! ## Seasonal dummies in simulated quarterly data: under the default prior
%! ## (vague for exogenous columns) the posterior medians of their
%! ## coefficients sit at least squares, and the volatility path follows the
%! ## true one instead of absorbing the seasonal pattern. The old default
%! ## (sd 1 for every column of PHI) holds them back, and the warning says so.
%! T = 120; qtr = mod ((0:T)', 4) + 1;
%! Z = [qtr == 2, qtr == 3, qtr == 4];
%! ## a series like quarterly inflation: residual sd about 4, seasonal effects of -20, -12, -6
%! p = struct ('A', diag ([0.95 0.9]), 'C', [1.5 0.05; 0.05 0.04], 'nu', 20, 'mu', [8; 0.5], ...
%!             'PHI', [0.3 0.1 -20 -12 -6; 0 0.4 1 0 0.5], 'B', zeros (2), 'V0inv', 5 * [16 0.4; 0.4 0.4], 'nu0', 8);
%! [Y, Sigma] = ariw_simulate (p, T, 11, 'exogenous', Z);
%! run = {Y, 'lags', 1, 'exogenous', Z, 'exogenous_names', {'q2', 'q3', 'q4'}, 'draws', 150, ...
%!        'burnin', 150, 'chains', 2, 'particles', 60, 'quiet', true, 'parallel', false};
%! W = [ones(T, 1), Y(1:T,:), Z(2:end,:)]; y = Y(2:end,:);
%! G = (W \ y)'; E = y - W * G'; S = E' * E / (T - columns (W));
%! se = sqrt (diag (S) * diag (inv (W' * W))');
%! lastwarn ('');
%! fit = ariw_estimate (run{:});
%! assert (lastwarn (), '');
%! at = @(f, label) median (f.param_draws(:, strcmp (f.param_names, label)));
%! for j = 1:3
%!   label = sprintf ('y1 <- q%d', j + 1);
%!   assert (abs (at (fit, label) - G(1, 3 + j)) < 2 * se(1, 3 + j), label);
%! endfor
%! lv = log (squeeze (Sigma(1,1,:)));
%! med = fit.logvar_quantiles(1,:,2)';
%! assert (abs (mean (med) - mean (lv)) < 0.5);
%! assert (corr (med, lv) > 0.5);
%! ## the old default: the dummies shrunk towards 0, named in the warning
%! sy = std (y)'; vague = 10 * (abs (mean (y))' + sy);
%! old = struct ('coef_sd', [vague, ones(2, 5), 0.1 * sy * ones(1, 2)]);
%! fit = ariw_estimate (run{:}, 'prior', old, 'draws', 40, 'burnin', 60);
%! [msg, id] = lastwarn ();
%! assert (id, 'ariw:priorDominates');
%! assert (! isempty (strfind (msg, 'y1 <- q2 (median')), msg);
%! assert (abs (at (fit, 'y1 <- q2')) < abs (G(1, 4)) / 2);
