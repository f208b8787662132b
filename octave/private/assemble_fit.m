% fit = assemble_fit (chains, model, opts)
% The fit of ariw_estimate from the results of its chains (a cell array of
% run_chain results, in chain order): the draws of all chains, the path
% summaries over all of them (elementwise 5/50/95% quantiles of Sigma_t, of
% the correlations and of the log-variances, posterior means), acceptance
% rates, mean effective sample sizes of the filter, split R-hat and bulk
% ESS of every scalar parameter (named by param_labels; param_symbols has
% the short names mu(i), PHI(i,j), ...), sigma_T (the last matrix Sigma_T
% of every kept path, n-by-n-by-draws, where forecasts start) and the
% timing. Warns (ariw:priorDominates) when a coefficient's posterior median
% lies more than 3 least-squares standard errors from least squares.
function fit = assemble_fit (chains, model, opts)
  C = numel (chains); D = opts.draws; n = model.n; T = model.T;
  fit.y = model.y; fit.x = model.x; fit.lags = model.lags; fit.names = model.names;
  fit.dates = model.dates; fit.exogenous = model.exogenous;
  exo_names = arrayfun (@(r) sprintf ('z%d', r), 1:model.exogenous, 'UniformOutput', false);
  if (isfield (model, 'exogenous_names'))
    exo_names = model.exogenous_names;
  end
  fit.exogenous_names = exo_names;
  fit.time = fit.dates;                  % the time axis ariw_plot_paths reads
  draws = cellfun (@(c) c.draws(:), chains, 'UniformOutput', false);
  fit.draws = vertcat (draws{:});
  fit.chain = kron ((1:C)', ones (D, 1));
  q = [0.05 0.5 0.95];
  fit.quantile_levels = q;
  s = path_summaries (chains, n, T, q);
  fit.sigma_T = s.sigma_T;
  fit.sigma_mean = s.sigma_mean;
  fit.sigma_quantiles = s.sigma_quantiles;
  fit.corr_quantiles = s.corr_quantiles;
  lv = s.lv;
  fit.logvar_mean = s.logvar_mean;
  fit.logvar_quantiles = s.logvar_quantiles;
  s = [];
  if (opts.keep_paths)
    paths = cellfun (@(c) c.paths, chains, 'UniformOutput', false);
    fit.paths = cat (4, paths{:});
  end
  [theta, symbols] = param_pack (fit.draws);
  [names, coef_names] = param_labels (fit.names, fit.lags, exo_names);
  fit.param_names = names;
  fit.param_symbols = symbols;
  fit.param_draws = theta;
  shrunk_warning (theta, model, coef_names, fit.logvar_mean);
  kept = opts.draws * opts.thin;
  acc = cell2mat (cellfun (@(c) c.accepted / kept, chains(:), 'UniformOutput', false));
  fit.acceptance = struct ('A', acc(:,1), 'C', acc(:,2), 'nu', acc(:,3));
  neff = cell2mat (cellfun (@(c) c.neff_sum / kept, chains(:)', 'UniformOutput', false));
  fit.neff_chain = neff;
  fit.neff_mean = mean (neff, 2);
  fit.particles = opts.particles;
  if (D >= 4)
    [fit.rhat, fit.ess_bulk] = ariw_rhat_ess (reshape (theta, D, C, []));
    % the log-variances of the path at every time, as scalars of their own
    [r, e] = ariw_rhat_ess (permute (reshape (lv, n * T, D, C), [2 3 1]));
    fit.logvar_rhat = reshape (r, n, T); fit.logvar_ess = reshape (e, n, T);
  else
    fit.rhat = NaN (numel (names), 1); fit.ess_bulk = fit.rhat;
    fit.logvar_rhat = NaN (n, T); fit.logvar_ess = fit.logvar_rhat;
  end
  secs = cellfun (@(c) c.seconds, chains(:));
  fit.timing = struct ('chain_seconds', secs, 'sweep_seconds', secs / (opts.burnin + kept));
  fit.options = opts;
  fit.prior = model.prior;
  fit.sampler = opts.sampler;
  if (isfield (chains{1}, 'info'))
    fit.diagnostics = block_diagnostics (chains, opts);
  end
end

% The block samplers' own diagnostics over the kept iterations, one row per
% chain. For 'nuts': acceptance is the mean accept statistic, loglik the log
% density of the position, and divergences, tree depth (mean, max, how often
% max_depth was reached), leapfrog steps, step size and E-BFMI (Betancourt:
% the mean squared change of the energy between iterations over its
% variance; below 0.3 the momenta explore the energy slowly) are added.
function d = block_diagnostics (chains, opts)
  keep = opts.burnin + 1:opts.burnin + opts.draws * opts.thin;
  info = cellfun (@(c) c.info(:, keep), chains(:), 'UniformOutput', false);
  nuts = strcmp (opts.sampler, 'nuts');
  d.acceptance = cellfun (@(i) mean (i(1,:)), info);
  if (~nuts)
    d.min_filter_ess = cellfun (@(i) min (i(3,:)), info);
  end
  d.failures = cellfun (@(i) sum (i(4,:)), info);
  if (~nuts)
    d.proposal_scale = cellfun (@(i) exp (i(5,end)), info);
  end
  d.loglik = cell2mat (cellfun (@(i) i(2,:), info, 'UniformOutput', false))';
  d.warmup_acceptance = cellfun (@(c) mean (c.info(1, 1:opts.burnin)), chains(:));
  d.path_acceptance = cellfun (@(i) mean (i(6,:)), info);
  if (~nuts)
    d.filter_moves = cellfun (@(i) all (i(7,:)), info);
  end
  d.innovation_acceptance = cellfun (@(i) mean (i(8,:)), info);
  if (nuts)
    d.divergences = cellfun (@(i) sum (i(7,:)), info);
    d.warmup_divergences = cellfun (@(c) sum (c.info(7, 1:opts.burnin)), chains(:));
    d.tree_depth_mean = cellfun (@(i) mean (i(3,:)), info);
    d.tree_depth_max = cellfun (@(i) max (i(3,:)), info);
    d.max_depth_hits = cellfun (@(i) sum (i(3,:) >= opts.max_depth), info);
    d.leapfrogs_mean = cellfun (@(i) mean (i(9,:)), info);
    d.step_size = cellfun (@(i) exp (i(5,end)), info);
    d.ebfmi = cellfun (@(i) ebfmi (i(10,:)), info);
  end
end

function e = ebfmi (energy)
  if (numel (energy) < 2)
    e = NaN;
    return;
  end
  e = sum (diff (energy) .^ 2) / sum ((energy - mean (energy)) .^ 2);
end

% The coefficients of [mu, PHI] whose posterior median lies more than 3
% least-squares standard errors from least squares, and which the prior is
% tight enough to have moved there: on the least-squares likelihood alone
% the prior would shift the coefficient by more than one standard error
% (|ls - prior mean| se^2 / (se^2 + prior sd^2) > se). Then the prior, not
% the data, sets it (a dummy or trend held back by a tight coef_sd leaves
% its pattern in the residuals and so in the volatility). The second
% condition keeps quiet where the distance has other causes: the
% heteroskedastic (GLS) weighting by the path, B, a short run. mu is
% compared with its least-squares counterpart, the intercept
% mu + B mean_t log diag Sigma_t.
function shrunk_warning (theta, model, coef_names, logvar_mean)
  n = model.n; k1 = 1 + model.p;
  if (~isfield (model.ols, 'se') || isempty (theta))
    return;
  end
  G = reshape (median (theta(:, 1:n*k1), 1), n, k1);
  B = reshape (median (theta(:, n*k1 + (1:n*n)), 1), n, n);
  G(:,1) = G(:,1) + B * mean (logvar_mean, 2);
  se = model.ols.se; ls = model.ols.G;
  z = abs (G - ls) ./ se;
  sd = model.prior.coef_sd(:, 1:k1);
  shift = abs (ls - model.prior.coef_mean(:, 1:k1)) .* se .^ 2 ./ (se .^ 2 + sd .^ 2);
  bad = find (z > 3 & shift > se);
  if (isempty (bad))
    return;
  end
  [~, order] = sort (z(bad), 'descend');
  bad = bad(order);
  shown = bad(1:min (numel (bad), 6));
  what = arrayfun (@(c) sprintf ('%s (median %.3g, least squares %.3g, %.1f standard errors away)', ...
                                 coef_names{c}, G(c), model.ols.G(c), z(c)), shown, 'UniformOutput', false);
  more = '';
  if (numel (bad) > numel (shown))
    more = sprintf (' and %d more', numel (bad) - numel (shown));
  end
  warning ('ariw:priorDominates', ...
           ['ariw_estimate: the prior holds %s%s more than 3 standard errors from least squares; ', ...
            'if the data should decide, widen prior.coef_sd for them (docs/estimation.md, priors)'], ...
           strjoin (what, ', '), more);
end
