% ARIW_SUMMARY  Print the posterior summary table of an ariw_estimate fit.
%
%   ariw_summary (fit)
%   tab = ariw_summary (fit)
%
%   One row per scalar parameter (mu(i), PHI(i,j), B(i,j), A(i,i), C(i,j) on
%   and below the diagonal, nu): posterior mean, standard deviation, 5%, 50%
%   and 95% quantiles over all kept draws, split R-hat and bulk effective
%   sample size. A header gives the data, the run, the acceptance rates of
%   the Metropolis steps and the filter's mean effective sample size; rows
%   whose R-hat exceeds 1.01 are marked with *.
%
%   With an output, nothing is printed and tab is a struct with fields
%   name (cellstr), mean, sd, q05, q50, q95, rhat, ess (column vectors).
%
%   Example:
%     fit = ariw_estimate (Y, 'draws', 500);
%     ariw_summary (fit);
%
%   See also ariw_estimate, ariw_rhat_ess.
function tab = ariw_summary (fit)
  if (nargin ~= 1)
    usage_error ('ariw_summary');
  end
  need = {'param_draws', 'param_names', 'rhat', 'ess_bulk', 'acceptance', 'neff_mean', 'names', 'options'};
  if (~isstruct (fit) || ~all (isfield (fit, need)))
    error ('ariw:badValue', 'ariw_summary: fit must be a complete result of ariw_estimate');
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
    fprintf (' (%s to %s)', date_text (fit.dates(1)), date_text (fit.dates(end)));
  end
  fprintf (', lags = %d\n', fit.lags);
  fprintf ('%d chains x %d draws (burn-in %d, thin %d), %d particles, seed %s\n', o.chains, o.draws, ...
           o.burnin, o.thin, o.particles, mat2str (o.seed));
  if (isfield (fit, 'diagnostics'))
    sampler_lines (fit);
  else
    fprintf ('acceptance (mean over chains): A %.2f  C %.2f  nu %.2f\n', mean (fit.acceptance.A), ...
             mean (fit.acceptance.C), mean (fit.acceptance.nu));
  end
  fprintf ('filter effective sample size: mean %.1f, lowest %.1f (t = %d) of %d particles\n', ...
           mean (fit.neff_mean), min (fit.neff_mean), find (fit.neff_mean == min (fit.neff_mean), 1), o.particles);
  if (isfield (fit, 'timing') && isfield (fit.timing, 'total_seconds'))
    fprintf ('time: %.1f s in all, %.3f s per sweep\n', fit.timing.total_seconds, mean (fit.timing.sweep_seconds));
  end
  fprintf ('series: %s\n', strjoin (arrayfun (@(i) sprintf ('%d = %s', i, fit.names{i}), 1:n, 'UniformOutput', false), ', '));
  fprintf ('\n%-11s %10s %9s %10s %10s %10s %7s %7s\n', 'parameter', 'mean', 'sd', '5%', '50%', '95%', 'R-hat', 'ESS');
  for k = 1:numel (t.name)
    flag = ' ';
    if (t.rhat(k) > 1.01)
      flag = '*';
    end
    fprintf ('%-11s %10.4g %9.3g %10.4g %10.4g %10.4g %6.3f%s %7.0f\n', t.name{k}, t.mean(k), t.sd(k), ...
             t.q05(k), t.q50(k), t.q95(k), t.rhat(k), flag, t.ess(k));
  end
  if (any (t.rhat > 1.01))
    fprintf ('%s\n', '* R-hat above 1.01: the chains do not agree yet; run longer (draws, burnin) before relying on these rows.');
  end
  if (isfield (fit, 'logvar_rhat') && ~all (isnan (fit.logvar_rhat(:))))
    [r, w] = max (fit.logvar_rhat(:)); [i, tt] = ind2sub (size (fit.logvar_rhat), w);
    fprintf ('log-variances: worst R-hat %.3f (%s, t = %d), smallest ESS %.0f\n', r, fit.names{i}, tt, ...
             min (fit.logvar_ess(:)));
    if (r > 1.01)
      fprintf ('%s\n', '  the chains do not agree on the path yet: run longer before relying on its bands.');
    end
  end
end

% The block samplers' diagnostics, with a warning in words where one is bad.
function sampler_lines (fit)
  d = fit.diagnostics;
  names = struct ('pmmh', 'particle marginal Metropolis-Hastings', 'gibbs', 'particle Gibbs (C++)');
  fprintf ('sampler: %s; acceptance %.2f (chains %s), proposal scale %s\n', names.(fit.sampler), ...
           mean (d.acceptance), mat2str (d.acceptance', 2), mat2str (d.proposal_scale', 2));
  if (strcmp (fit.sampler, 'pmmh'))
    fprintf ('log-likelihood estimate: sd over kept draws %.2f (mean over chains)\n', mean (std (d.loglik)));
  end
  if (mean (d.acceptance) < 0.05)
    fprintf ('%s\n', ['  warning: the proposals are rarely accepted, so the chains move slowly; ', ...
                      'raise particles (a noisy likelihood estimate) or burnin (a proposal not yet learnt).']);
  end
  if (any (d.failures > 0))
    fprintf ('  warning: %d iterations met a numerical failure (a matrix not positive definite); they were rejected.\n', ...
             sum (d.failures));
  end
end

function s = date_text (d)
  if (d ~= fix (d) && abs (4 * d - round (4 * d)) < 1e-9)
    s = sprintf ('%dQ%d', floor (d), round (4 * (d - floor (d))) + 1);
  else
    s = sprintf ('%g', d);
  end
end
