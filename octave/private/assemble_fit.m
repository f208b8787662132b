% fit = assemble_fit (chains, model, opts)
% The fit of ariw_estimate from the results of its chains (a cell array of
% run_chain results, in chain order): the draws of all chains, the path
% summaries over all of them (elementwise 5/50/95% quantiles of Sigma_t, of
% the correlations and of the log-variances, posterior means), acceptance
% rates, mean effective sample sizes of the filter, split R-hat and bulk
% ESS of every scalar parameter, and the timing.
function fit = assemble_fit (chains, model, opts)
  C = numel (chains); D = opts.draws; n = model.n; T = model.T;
  fit.y = model.y; fit.x = model.x; fit.lags = model.lags; fit.names = model.names;
  fit.dates = model.dates; fit.exogenous = model.exogenous;
  fit.time = fit.dates;                  % the time axis ariw_plot_paths reads
  draws = cellfun (@(c) c.draws(:), chains, 'UniformOutput', false);
  fit.draws = vertcat (draws{:});
  fit.chain = kron ((1:C)', ones (D, 1));
  paths = cellfun (@(c) c.paths, chains, 'UniformOutput', false);
  paths = cat (4, paths{:});
  q = [0.05 0.5 0.95];
  fit.quantile_levels = q;
  fit.sigma_mean = mean (paths, 4);
  fit.sigma_quantiles = quantile (paths, q, 4);
  sd = zeros (n, T, C * D);
  for i = 1:n
    sd(i,:,:) = sqrt (paths(i,i,:,:));
  end
  corr = paths ./ (reshape (sd, n, 1, T, []) .* reshape (sd, 1, n, T, []));
  fit.corr_quantiles = quantile (corr, q, 4);
  lv = 2 * log (sd);
  fit.logvar_mean = mean (lv, 3);
  fit.logvar_quantiles = quantile (lv, q, 3);
  if (opts.keep_paths)
    fit.paths = paths;
  end
  [theta, names] = param_pack (fit.draws);
  fit.param_names = names;
  fit.param_draws = theta;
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

% The block samplers' own diagnostics over the kept iterations, one row per chain.
function d = block_diagnostics (chains, opts)
  keep = opts.burnin + 1:opts.burnin + opts.draws * opts.thin;
  info = cellfun (@(c) c.info(:, keep), chains(:), 'UniformOutput', false);
  d.acceptance = cellfun (@(i) mean (i(1,:)), info);
  d.min_filter_ess = cellfun (@(i) min (i(3,:)), info);
  d.failures = cellfun (@(i) sum (i(4,:)), info);
  d.proposal_scale = cellfun (@(i) exp (i(5,end)), info);
  d.loglik = cell2mat (cellfun (@(i) i(2,:), info, 'UniformOutput', false))';
  d.warmup_acceptance = cellfun (@(c) mean (c.info(1, 1:opts.burnin)), chains(:));
end
