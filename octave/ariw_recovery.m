% ARIW_RECOVERY  Check the estimation on data simulated from known parameters.
%
%   r = ariw_recovery (params, T, seed)
%   r = ariw_recovery (..., name, value, ...)
%
%   Simulates T observations (and the path) from params with
%   ariw_simulate (params, T, seed) (lags = columns (PHI) / n, no exogenous
%   columns), estimates the model on them with ariw_estimate (the remaining
%   name-value options are passed on, 'seed' among them), and reports how
%   often the true log-variances fall inside their 90% bands and which true
%   parameters fall inside their 90% intervals. A correct sampler run long
%   enough covers about 90% in both; much less points at a sampler that has
%   not converged (or a fault), coverage near 100% with wide bands at data
%   that say little.
%
%   r has fields logvar_coverage (n-by-1, the fraction of times t with the
%   true log Sigma_t(i,i) inside the band), param_names, truth, inside (per
%   scalar parameter: true value inside its 5-95% interval), param_coverage
%   (the fraction inside), logvar_corr (n-by-1, correlation of the true
%   log-variances with the posterior medians), Sigma (the true path) and fit.
%   Unless the option 'quiet' is true a short report is printed.
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     r = ariw_recovery (p, 100, 7, 'draws', 60, 'burnin', 60, 'chains', 2, 'particles', 30);
%
%   See also ariw_estimate, ariw_simulate.
function r = ariw_recovery (params, T, seed, varargin)
  if (nargin < 3)
    usage_error ('ariw_recovery');
  end
  [n, p] = params_check ('ariw_recovery', params);
  [Y, Sigma] = ariw_simulate (params, T, seed);
  lags = p / n;
  fit = ariw_estimate (Y, 'lags', lags, varargin{:});
  lv = zeros (n, T);
  for i = 1:n
    lv(i,:) = log (squeeze (Sigma(i,i,:))).';
  end
  lq = fit.logvar_quantiles;
  r.logvar_coverage = mean (lv >= lq(:,:,1) & lv <= lq(:,:,3), 2);
  r.logvar_corr = zeros (n, 1);
  for i = 1:n
    r.logvar_corr(i) = corr (lv(i,:).', lq(i,:,2).');
  end
  [truth, names] = param_pack (params);
  Q = quantile (fit.param_draws, [0.05 0.95], 1);
  r.param_names = names;
  r.truth = truth(:);
  r.inside = (truth(:) >= Q(1,:).' & truth(:) <= Q(2,:).');
  r.param_coverage = mean (r.inside);
  r.Sigma = Sigma;
  r.fit = fit;
  quiet = false;
  for k = 1:2:numel (varargin)
    if (strcmpi (varargin{k}, 'quiet'))
      quiet = varargin{k+1};
    end
  end
  if (~quiet)
    fprintf ('recovery on %d simulated observations of %d series:\n', T, n);
    fprintf ('  true log-variance inside its 90%% band: %s of the times (series 1..%d)\n', ...
             strjoin (arrayfun (@(c) sprintf ('%.0f%%', 100 * c), r.logvar_coverage', 'UniformOutput', false), ', '), n);
    fprintf ('  correlation of the true log-variances with the posterior medians: %s\n', ...
             strjoin (arrayfun (@(c) sprintf ('%.2f', c), r.logvar_corr', 'UniformOutput', false), ', '));
    fprintf ('  true parameters inside their 90%% intervals: %d of %d', sum (r.inside), numel (r.inside));
    if (~all (r.inside))
      fprintf (' (outside: %s)', strjoin (names(~r.inside)', ', '));
    end
    fprintf ('\n');
  end
end

%!test
%! ## Recovery on simulated data (n = 2, T = 150): the 90% bands of the
%! ## log-variances cover the true path at a plausible rate, and their
%! ## medians follow it. A sampler that ignored the data would give the
%! ## prior's wide bands (high coverage, medians unrelated to the truth); one
%! ## that overfitted or had the wrong likelihood would cover rarely.
%! q = struct ("A", diag ([0.97 0.96]), "C", [0.04 0.005; 0.005 0.05], "nu", 12, "mu", [0.5; 0.2], ...
%!             "PHI", [0.5 0; 0.1 0.3], "B", [0.1 0; 0 -0.1], "V0inv", 12 * [1 0.2; 0.2 1.2], "nu0", 15);
%! ## Both the default sampler (nuts) and pmmh, whose filter must also keep
%! ## a useful effective sample size.
%! for s = {"nuts", "pmmh"}
%!   r = ariw_recovery (q, 150, 11, "draws", 150, "burnin", 200, "chains", 2, "particles", 60, "quiet", true, ...
%!                      "sampler", s{1});
%!   assert (r.fit.sampler, s{1});
%!   assert (all (r.logvar_coverage > 0.6), sprintf ("%s: coverage %s", s{1}, mat2str (r.logvar_coverage', 3)));
%!   assert (all (r.logvar_corr > 0.4), sprintf ("%s: correlation %s", s{1}, mat2str (r.logvar_corr', 3)));
%!   assert (r.param_coverage > 0.5, sprintf ("%s: parameters inside: %s", s{1}, ...
%!                                            strjoin (r.param_names(r.inside)', " ")));
%!   if (strcmp (s{1}, "pmmh"))
%!     assert (mean (r.fit.neff_mean) > 10);
%!   end
%!   assert (size (r.Sigma), [2 2 150]);
%! end
