% ARIW_SUMMARY  Print the posterior summary table of an ariw_estimate fit.
%
%   ariw_summary (fit)
%   tab = ariw_summary (fit)
%
%   One row per scalar parameter, named by series, lag and exogenous column
%   (fit.param_names): 'inflation <- constant' (mu), 'inflation <- T-bill
%   rate (lag 1)' and 'inflation <- q2' (PHI), 'inflation <- log var(GDP
%   growth)' (B), 'A: inflation', 'C: inflation' and 'C: GDP growth,
%   inflation' (on and below the diagonal), nu: posterior mean, standard
%   deviation, 5%, 50% and 95% quantiles over all kept draws, split R-hat
%   and bulk effective sample size. A header gives the data (dates with
%   their frequency: 1973Q1, 1973-02), the run, the acceptance rates of the
%   Metropolis steps and the filter's mean effective sample size; rows whose
%   R-hat exceeds 1.01 are marked with *.
%
%   With an output, nothing is printed and tab is a struct with fields
%   name (cellstr), mean, sd, q05, q50, q95, rhat, ess (column vectors).
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     Y = ariw_simulate (p, 80, 1);
%     fit = ariw_estimate (Y, 'names', {'gdp', 'cpi'}, 'dates', 1990 + (0:80)' / 4, ...
%                          'draws', 50, 'burnin', 50, 'chains', 2, 'particles', 30, 'quiet', true);
%     ariw_summary (fit);
%
%   See also ariw_estimate, ariw_rhat_ess.
function tab = ariw_summary (fit)
  if (nargin ~= 1)
    usage_error ('ariw_summary');
  end
  need = {'param_draws', 'param_names', 'rhat', 'ess_bulk', 'acceptance', 'neff_mean', 'names', 'options'};
  if (~isstruct (fit))
    input_error ('ariw_summary', 'badType', 'fit must be a complete result of ariw_estimate; it is of class %s', ...
                 class (fit));
  elseif (~all (isfield (fit, need)))
    input_error ('ariw_summary', 'missingField', 'fit must be a complete result of ariw_estimate; it lacks %s', ...
                 strjoin (need(~isfield (fit, need)), ', '));
  end
  D = fit.param_draws;
  t.name = fit.param_names(:);
  t.mean = mean (D, 1)';
  t.sd = std (D, 0, 1)';
  Q = quantile (D, [0.05 0.5 0.95], 1)';
  t.q05 = Q(:,1); t.q50 = Q(:,2); t.q95 = Q(:,3);
  t.rhat = fit.rhat(:); t.ess = fit.ess_bulk(:);
  if (nargout > 0)
    tab = t;
    return;
  end
  o = fit.options;
  n = numel (fit.names); T = size (fit.y, 1);
  fprintf ('ariw_estimate: %d series (%s), T = %d', n, strjoin (fit.names, ', '), T);
  if (isfield (fit, 'dates') && numel (fit.dates) == T)
    [unit, texts] = time_unit (fit.dates);
    if (~strcmp (unit.name, 'period'))
      fprintf (' %s', unit.plural);
    end
    fprintf (' (%s to %s)', texts{1}, texts{end});
  end
  fprintf (', lags = %d\n', fit.lags);
  if (isfield (fit, 'exogenous_names') && ~isempty (fit.exogenous_names))
    fprintf ('exogenous columns: %s\n', strjoin (fit.exogenous_names, ', '));
  end
  if (isfield (fit, 'sampler') && strcmp (fit.sampler, 'nuts'))
    fprintf ('%d chains x %d draws (burn-in %d, thin %d), seed %s\n', o.chains, o.draws, o.burnin, o.thin, ...
             mat2str (o.seed));
  else
    fprintf ('%d chains x %d draws (burn-in %d, thin %d), %d particles, seed %s\n', o.chains, o.draws, ...
             o.burnin, o.thin, o.particles, mat2str (o.seed));
  end
  if (isfield (o, 'draws_stages') && numel (o.draws_stages) > 1)
    r = o.draws_auto;
    fprintf (['draws ''auto'' continued the chains: %s draws each (to bulk ESS >= %d and R-hat <= %.2f for\n' ...
              '  every parameter, at most %d)\n'], ...
             strjoin (arrayfun (@(d) sprintf ('%d', d), o.draws_stages, 'UniformOutput', false), ' -> '), ...
             r.ess, r.rhat, r.max);
  end
  if (isfield (fit, 'diagnostics'))
    sampler_lines (fit);
  else
    fprintf ('acceptance (mean over chains): A %.2f  C %.2f  nu %.2f\n', mean (fit.acceptance.A), ...
             mean (fit.acceptance.C), mean (fit.acceptance.nu));
  end
  dated = isfield (fit, 'dates') && numel (fit.dates) == T;
  at = @(t) sprintf ('t = %d', t);
  if (dated)
    at = @(t) texts{t};
  end
  if (~(isfield (fit, 'sampler') && strcmp (fit.sampler, 'nuts')))   % nuts runs no filter
    low = find (fit.neff_mean == min (fit.neff_mean), 1);
    fprintf ('filter effective sample size: mean %.1f, lowest %.1f (%s) of %d particles\n', ...
             mean (fit.neff_mean), min (fit.neff_mean), at (low), o.particles);
  end
  if (isfield (fit, 'timing') && isfield (fit.timing, 'total_seconds'))
    fprintf ('time: %.1f s in all, %.3f s per sweep\n', fit.timing.total_seconds, mean (fit.timing.sweep_seconds));
  end
  w = max ([numel('parameter'); cellfun('length', t.name)]);
  fprintf ('\n%-*s %10s %9s %10s %10s %10s %7s %7s\n', w, 'parameter', 'mean', 'sd', '5%', '50%', '95%', 'R-hat', 'ESS');
  for k = 1:numel (t.name)
    flag = ' ';
    if (t.rhat(k) > 1.01)
      flag = '*';
    end
    fprintf ('%-*s %10.4g %9.3g %10.4g %10.4g %10.4g %6.3f%s %7.0f\n', w, t.name{k}, t.mean(k), t.sd(k), ...
             t.q05(k), t.q50(k), t.q95(k), t.rhat(k), flag, t.ess(k));
  end
  if (any (t.rhat > 1.01))
    fprintf ('%s\n', '* R-hat above 1.01: the chains do not agree yet; run longer (draws, burnin) before relying on these rows.');
    chain_means_line (fit, t);
  end
  if (isfield (fit, 'logvar_rhat') && ~all (isnan (fit.logvar_rhat(:))))
    [r, w] = max (fit.logvar_rhat(:)); [i, tt] = ind2sub (size (fit.logvar_rhat), w);
    fprintf ('log-variances: worst R-hat %.3f (%s, %s), smallest ESS %.0f\n', r, fit.names{i}, at (tt), ...
             min (fit.logvar_ess(:)));
    if (r > 1.01)
      fprintf ('%s\n', '  the chains do not agree on the path yet: run longer before relying on its bands.');
    end
  end
end

% For the row with the worst R-hat, its mean in each chain and the chain
% farthest from the others' mean: a chain that spent part of the run in
% another region of the posterior shows there, which tells a run too short
% to settle from chains that found different regions.
function chain_means_line (fit, t)
  if (~isfield (fit, 'chain') || numel (fit.chain) ~= rows (fit.param_draws))
    return;
  end
  ids = unique (fit.chain(:))';
  if (numel (ids) < 2)
    return;
  end
  [r, k] = max (t.rhat);
  m = arrayfun (@(c) mean (fit.param_draws(fit.chain == c, k)), ids);
  others = arrayfun (@(j) mean (m([1:j-1, j+1:end])), 1:numel (ids));
  [~, far] = max (abs (m - others));
  texts = arrayfun (@(v) sprintf ('%.4g', v), m, 'UniformOutput', false);
  fprintf ('  worst: %s (R-hat %.3f); its mean per chain: %s; chain %d lies farthest from the others\n', ...
           t.name{k}, r, strjoin (texts, ', '), ids(far));
end

% The block samplers' diagnostics, with a warning in words where one is bad.
function sampler_lines (fit)
  d = fit.diagnostics;
  if (strcmp (fit.sampler, 'nuts'))
    nuts_lines (fit);
    return;
  end
  names = struct ('pmmh', 'particle marginal Metropolis-Hastings', 'gibbs', 'particle Gibbs (C++)');
  fprintf ('sampler: %s; acceptance of the moves of A, C, nu (mean over chains):', names.(fit.sampler));
  if (strcmp (fit.sampler, 'pmmh') && any (d.filter_moves))
    fprintf (' filter-based %.2f,', mean (d.acceptance(d.filter_moves)));
  end
  if (isfield (d, 'path_acceptance'))
    fprintf (' given the path %.2f, with the path %.2f', mean (d.path_acceptance), mean (d.innovation_acceptance));
  end
  fprintf ('\n');
  if (strcmp (fit.sampler, 'pmmh') && all (d.filter_moves))
    fprintf ('log-likelihood estimate: sd over kept draws %.2f (mean over chains)\n', mean (std (d.loglik)));
  end
  if (strcmp (fit.sampler, 'pmmh') && ~all (d.filter_moves))
    fprintf ('  note: in %d of %d chains the warm-up accepted under 1%% of the filter-based moves (a likelihood estimate too noisy\n', ...
             sum (~d.filter_moves), numel (d.filter_moves));
    fprintf ('%s\n', '  for them): those chains ran with the path-conditioned moves only; more particles would bring them back.');
  end
  if (strcmp (fit.sampler, 'pmmh') && any (d.filter_moves) && mean (d.acceptance(d.filter_moves)) < 0.05)
    fprintf ('%s\n', ['  warning: the filter-based proposals are rarely accepted, so the chains move slowly; ', ...
                      'raise particles (a noisy likelihood estimate) or burnin (a proposal not yet learnt).']);
  end
  failures_warning (d);
end

% The NUTS sampler's diagnostics after warm-up, with a warning in words for
% divergences, a low E-BFMI and trajectories cut at max_depth.
function nuts_lines (fit)
  d = fit.diagnostics; o = fit.options;
  iters = o.draws * o.thin * numel (d.divergences);
  fprintf ('sampler: NUTS (gradient-based, C++); accept statistic %.2f (target %.2f), step size %s\n', ...
           mean (d.acceptance), o.adapt_delta, strjoin (arrayfun (@(s) sprintf ('%.3g', s), d.step_size', ...
           'UniformOutput', false), ', '));
  fprintf ('tree depth: mean %.1f, max %d; max_depth %d reached in %d of %d iterations; %.0f leapfrog steps per iteration\n', ...
           mean (d.tree_depth_mean), max (d.tree_depth_max), o.max_depth, sum (d.max_depth_hits), iters, ...
           mean (d.leapfrogs_mean));
  fprintf ('divergent transitions: %d after warm-up; E-BFMI per chain: %s\n', sum (d.divergences), ...
           strjoin (arrayfun (@(e) sprintf ('%.2f', e), d.ebfmi', 'UniformOutput', false), ', '));
  if (isfield (d, 'path_acceptance') && o.path_steps > 0)
    fprintf ('acceptance of the moves of A, C, nu given the path: %.2f\n', mean (d.path_acceptance));
  end
  if (sum (d.divergences) > 0)
    fprintf ('  warning: %d divergent transitions: the trajectories met curvature the step size cannot follow, so part of\n', ...
             sum (d.divergences));
    fprintf ('%s\n', '  the posterior may be missed and the estimates biased; raise adapt_delta (e.g. 0.95) for smaller steps.');
  end
  low = find (d.ebfmi < 0.3);
  if (~isempty (low))
    fprintf ('  warning: E-BFMI below 0.3 in chain%s %s: the momenta explore the energy slowly, so the tails may be\n', ...
             repmat ('s', 1, numel (low) > 1), strjoin (arrayfun (@num2str, low', 'UniformOutput', false), ', '));
    fprintf ('%s\n', '  explored poorly; run longer and compare the chains before relying on the bands.');
  end
  if (sum (d.max_depth_hits) > 0.1 * iters)
    fprintf ('  warning: %.0f%% of the trajectories were cut at max_depth = %d: the sampler moves less per iteration than\n', ...
             100 * sum (d.max_depth_hits) / iters, o.max_depth);
    fprintf ('%s\n', '  it could; raise max_depth (each step deeper doubles the cost of an iteration).');
  end
  failures_warning (d);
end


% The warning for iterations whose numerical failure was a rejection.
function failures_warning (d)
  if (any (d.failures > 0))
    fprintf ('  warning: %d iterations met a numerical failure (a matrix not positive definite); they were rejected.\n', ...
             sum (d.failures));
  end
end

%!test
%! ## Rows by series, lag and exogenous column; dates with their frequency.
%! names = {'inflation <- constant'; 'inflation <- T-bill rate (lag 1)'; 'inflation <- q2'; 'nu'};
%! fit = struct ('param_draws', [ones(8, 1), (1:8)', -(1:8)', 10 + (1:8)'], 'param_names', {names}, ...
%!               'rhat', [1; 1.05; 1; 1], 'ess_bulk', [8; 8; 8; 8], 'neff_mean', [5; 3; 4], ...
%!               'acceptance', struct ('A', 0.3, 'C', 0.25, 'nu', 0.4), 'names', {{'inflation', 'T-bill rate'}}, ...
%!               'y', zeros (3, 2), 'dates', 1973 + (0:2)' / 4, 'lags', 1, 'exogenous_names', {{'q2'}}, ...
%!               'options', struct ('chains', 2, 'draws', 4, 'burnin', 4, 'thin', 1, 'particles', 10, 'seed', 1));
%! out = evalc ('ariw_summary (fit)');
%! assert (! isempty (strfind (out, 'T = 3 quarters (1973Q1 to 1973Q3)')), out);
%! assert (! isempty (strfind (out, 'lowest 3.0 (1973Q2)')), out);
%! assert (! isempty (regexp (out, 'inflation <- T-bill rate \(lag 1\) +4\.5 .*1\.050\*', 'once')), out);
%! assert (! isempty (regexp (out, '\ninflation <- q2 +-4\.5 ', 'once')), out);
%! tab = ariw_summary (fit);
%! assert (tab.name, names); assert (tab.q50(4), 14.5);

%!test
%! ## R-hat above 1.01: the worst row's mean per chain names the chain that
%! ## differs (here chain 2 sits at 5 where chains 1 and 3 sit near 0).
%! names = {'mu(1)'; 'nu'};
%! D = [zeros(12, 1), 10 + (1:12)'];
%! D(5:8, 1) = 5;
%! fit = struct ('param_draws', D, 'param_names', {names}, 'chain', kron ((1:3)', ones (4, 1)), ...
%!               'rhat', [1.4; 1.0], 'ess_bulk', [5; 12], 'neff_mean', [5; 3; 4], ...
%!               'acceptance', struct ('A', 0.3, 'C', 0.25, 'nu', 0.4), 'names', {{'inflation'}}, ...
%!               'y', zeros (3, 1), 'lags', 1, ...
%!               'options', struct ('chains', 3, 'draws', 4, 'burnin', 4, 'thin', 1, 'particles', 10, 'seed', 1));
%! out = evalc ('ariw_summary (fit)');
%! assert (! isempty (strfind (out, 'worst: mu(1) (R-hat 1.400); its mean per chain: 0, 5, 0; chain 2 lies farthest')), out);
%! fit.rhat = [1; 1];
%! assert (isempty (strfind (evalc ('ariw_summary (fit)'), 'worst:')));

%!test
%! ## nuts: its diagnostics are printed; divergences, a low E-BFMI and
%! ## trajectories often cut at max_depth each bring a warning in words.
%! p = struct ("A", diag ([0.95 0.93]), "C", [0.06 0.01; 0.01 0.08], "nu", 15, "mu", [0.5; 0.2], ...
%!             "PHI", [0.5 0; 0.1 0.3], "B", [0.1 0; 0 -0.1], "V0inv", 12 * [1 0.2; 0.2 1.2], "nu0", 15);
%! fit = ariw_estimate (ariw_simulate (p, 30, 3), "draws", 20, "burnin", 20, "chains", 2, "quiet", true, ...
%!                      "parallel", false, "sampler", "nuts", "max_depth", 3);
%! d = fit.diagnostics;
%! assert (all (d.tree_depth_max <= 3) && all (d.step_size > 0) && all (isfinite (d.ebfmi)));
%! fit.diagnostics.divergences = [0; 0]; fit.diagnostics.ebfmi = [0.9; 1.1]; fit.diagnostics.max_depth_hits = [0; 1];
%! out = evalc ('ariw_summary (fit)');
%! assert (! isempty (strfind (out, 'sampler: NUTS')), out);
%! assert (! isempty (strfind (out, 'max_depth 3 reached in 1 of 40 iterations')), out);
%! assert (! isempty (strfind (out, 'E-BFMI per chain: 0.90, 1.10')), out);
%! assert (isempty (strfind (out, 'warning')), out);
%! assert (isempty (strfind (out, 'filter effective sample size')), out);
%! fit.diagnostics.divergences = [3; 0]; fit.diagnostics.ebfmi = [0.2; 1.1]; fit.diagnostics.max_depth_hits = [15; 10];
%! out = evalc ('ariw_summary (fit)');
%! assert (! isempty (strfind (out, 'warning: 3 divergent transitions')), out);
%! assert (! isempty (strfind (out, 'raise adapt_delta')), out);
%! assert (! isempty (strfind (out, 'warning: E-BFMI below 0.3 in chain 1:')), out);
%! assert (! isempty (strfind (out, 'warning: 62% of the trajectories were cut at max_depth = 3')), out);

%!error id=ariw:badType ariw_summary (3)
%!error <ariw_summary: fit must be a complete result of ariw_estimate; it lacks param_draws, param_names> ariw_summary (struct ("rhat", 1))
%!error id=ariw:missingField ariw_summary (struct ("rhat", 1))
