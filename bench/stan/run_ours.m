% Our side of the comparison with Stan (bench/stan_compare.sh runs it).
%
% Environment:
%   ARIW_BENCH_DATA  the data set: sim150 (simulated, n = 2, T = 150), demo
%                    (the demo's three US series, lags 1), tiny
%                    (simulated, n = 2, T = 25, for checking the Stan program)
%                    or daily (simulated daily-return-like data, n = 4,
%                    T = 1900; ours only, no Stan run)
%   ARIW_BENCH_OUT   folder for the outputs
%   ARIW_BENCH_OPTS  options of ariw_estimate as Octave text, e.g.
%                    "'draws', 500, 'burnin', 250"; they follow (and so
%                    override) 'chains', 4, 'workers', 4, 'quiet', true
%
% Writes to ARIW_BENCH_OUT:
%   stan_data.R     the data and fit.prior in R's dump format (rstan::read_rdump)
%   ours_draws.csv  one row per kept draw: chain, fit.param_symbols, then the
%                   log-variances log Sigma_ii,t at t = round(T/4), round(T/2),
%                   round(3T/4) from fit.paths
%   ours_info.txt   "key: value" lines (wall time, options, sizes)
1;
here = fileparts (mfilename ('fullpath'));
root = fullfile (here, '..', '..');
addpath (fullfile (root, 'octave'));   % its PKG_ADD adds the built plug-ins

function write_rdump (fid, name, v, kind)
  % One R object of the given kind ('scalar', 'vector' or 'matrix'):
  % integers as 1L, reals with 17 digits, matrices column-major with .Dim.
  if (isinteger (v))
    vals = arrayfun (@(e) sprintf ('%dL', e), double (v(:)'), 'UniformOutput', false);
  else
    vals = arrayfun (@(e) sprintf ('%.17g', e), double (v(:)'), 'UniformOutput', false);
  end
  switch (kind)
    case 'scalar'
      fprintf (fid, '%s <- %s\n', name, vals{1});
    case 'vector'
      fprintf (fid, '%s <- c(%s)\n', name, strjoin (vals, ', '));
    case 'matrix'
      txt = 'numeric(0)';
      if (~isempty (v))
        txt = ['c(' strjoin(vals, ', ') ')'];
      end
      fprintf (fid, '%s <- structure(%s, .Dim = c(%dL, %dL))\n', name, txt, rows (v), columns (v));
  end
end

dataset = getenv ('ARIW_BENCH_DATA');
out = getenv ('ARIW_BENCH_OUT');
opt_text = getenv ('ARIW_BENCH_OPTS');
if (isempty (dataset) || isempty (out))
  error ('bench:usage', 'run_ours.m: set ARIW_BENCH_DATA and ARIW_BENCH_OUT');
end
user_opts = eval (['{' opt_text '}']);

% The recovery test's parameters (octave/ariw_recovery.m): persistent
% variances, a moderate nu, a small loading of the log-variances.
sim = struct ('A', diag ([0.97 0.96]), 'C', [0.04 0.005; 0.005 0.05], 'nu', 12, 'mu', [0.5; 0.2], ...
              'PHI', [0.5 0; 0.1 0.3], 'B', [0.1 0; 0 -0.1], 'V0inv', 12 * [1 0.2; 0.2 1.2], 'nu0', 15);
switch (dataset)
  case 'sim150'
    Y = ariw_simulate (sim, 150, 11);
    src = {Y, 'lags', 1};
    what = 'simulated, n = 2, T = 150 (ariw_simulate, seed 11, the parameters of the recovery test)';
  case 'tiny'
    Y = ariw_simulate (sim, 25, 3);
    src = {Y, 'lags', 1};
    what = 'simulated, n = 2, T = 25 (ariw_simulate, seed 3, the parameters of the recovery test)';
  case 'demo'
    % as examples/demo.m: annualised GDP growth, inflation, T-bill rate, lags 1
    [D, cols] = ariw_read_csv (fullfile (root, 'examples', 'data', 'macrodata.csv'));
    col = @(name) D(:, strcmp (cols, name));
    infl = col ('infl'); tbill = col ('tbilrate');
    Y = [400 * diff(log (col ('realgdp'))), infl(2:end), tbill(2:end)];
    src = {Y, 'lags', 1};
    what = 'the demo data (examples/data/macrodata.csv: GDP growth, inflation, T-bill rate; n = 3, lags 1, T = 201)';
  case 'daily'
    % Daily returns in per cent as four stock indices give them over about
    % seven years: variances near 1 that persist (a about 0.985, so a shock
    % lasts weeks), cross-correlations 0.3 to 0.6, nu in the usual range of
    % fitted daily models, means near 0, a small first-lag loading, B = 0.
    % C = (1 - a a') .* S for the stationary covariance S.
    a = [0.985; 0.98; 0.99; 0.985];
    sd = [1.0; 1.2; 0.8; 1.1];
    R = [1 0.6 0.4 0.5; 0.6 1 0.3 0.5; 0.4 0.3 1 0.4; 0.5 0.5 0.4 1];
    S = R .* (sd * sd');
    daily = struct ('A', diag (a), 'C', (1 - a * a') .* S, 'nu', 20, 'mu', [0.04; 0.03; 0.02; 0.05], ...
                    'PHI', diag ([-0.05 0.03 0.02 -0.04]), 'B', zeros (4), 'V0inv', 16 * S, 'nu0', 21);
    Y = ariw_simulate (daily, 1900, 16);
    src = {Y, 'lags', 1};
    what = 'simulated daily returns, n = 4, T = 1900 (ariw_simulate, seed 16; A = diag(0.985 0.98 0.99 0.985), nu = 20, C = (1 - a a'').*S, B = 0)';
  otherwise
    error ('bench:usage', 'run_ours.m: unknown data set ''%s'' (sim150, demo, tiny, daily)', dataset);
end

opts = [{'chains', 4, 'workers', 4, 'quiet', true}, user_opts, {'keep_paths', true}];
t0 = tic ();
fit = ariw_estimate (src{:}, opts{:});
secs = toc (t0);

[T, n] = size (fit.y);
p = columns (fit.x);
times = round ([T/4, T/2, 3*T/4]);
K = rows (fit.param_draws);
lv = zeros (K, n * numel (times));
lv_names = cell (1, n * numel (times));
for j = 1:numel (times)
  for i = 1:n
    lv(:, (j-1)*n + i) = log (squeeze (fit.paths(i,i,times(j),:)));
    lv_names{(j-1)*n + i} = sprintf ('logvar(%d,%d)', i, times(j));
  end
end

fid = fopen (fullfile (out, 'ours_draws.csv'), 'w');
% names such as PHI(1,2) hold commas: quoted
% The symbols (mu(1), PHI(1,2), ...) name the columns; fits without
% readable labels had them as param_names.
symbols = fit.param_names;
if (isfield (fit, 'param_symbols'))
  symbols = fit.param_symbols;
end
header = cellfun (@(s) ['"' s '"'], [{'chain'}, symbols(:)', lv_names], 'UniformOutput', false);
fprintf (fid, '%s\n', strjoin (header, ','));
fmt = ['%d', repmat(',%.17g', 1, columns (fit.param_draws) + columns (lv)), '\n'];
fprintf (fid, fmt, [fit.chain, fit.param_draws, lv]');
fclose (fid);

pr = fit.prior;
fid = fopen (fullfile (out, 'stan_data.R'), 'w');
items = {'n', int32(n), 'scalar'; 'T', int32(T), 'scalar'; 'p', int32(p), 'scalar';
         'y', fit.y, 'matrix'; 'x', fit.x, 'matrix';
         'coef_mean', pr.coef_mean, 'matrix'; 'coef_sd', pr.coef_sd, 'matrix';
         'A_beta', pr.A_beta, 'vector'; 'C_dof', pr.C_dof, 'scalar'; 'C_mean', pr.C_mean, 'matrix';
         'nu_gamma', pr.nu_gamma, 'vector'; 'nu0', pr.nu0, 'scalar'; 'V0inv', pr.V0inv, 'matrix';
         'n_times', int32(numel (times)), 'scalar'; 'times', int32(times), 'vector'};
for k = 1:rows (items)
  write_rdump (fid, items{k,:});
end
fclose (fid);

sampler = 'pg';                       % before the samplers had names
if (isfield (fit, 'sampler'))
  sampler = fit.sampler;
end
fid = fopen (fullfile (out, 'ours_info.txt'), 'w');
fprintf (fid, 'data: %s\n', what);
fprintf (fid, 'options: %s\n', opt_text);
fprintf (fid, 'sampler: %s\n', sampler);
fprintf (fid, 'chains: %d\n', numel (unique (fit.chain)));
fprintf (fid, 'draws: %d\n', K / numel (unique (fit.chain)));
fprintf (fid, 'burnin: %d\n', fit.options.burnin);
fprintf (fid, 'workers: %d\n', fit.options.workers);
fprintf (fid, 'parallel: %d\n', fit.options.parallel);
fprintf (fid, 'seconds: %.3f\n', secs);
% the slowest chain's own time and its burn-in share, where the fit says
chain_secs = NaN; burnin_secs = NaN;
if (isfield (fit, 'timing') && isfield (fit.timing, 'chain_seconds'))
  [chain_secs, c] = max (fit.timing.chain_seconds);
  if (isfield (fit.timing, 'sweep_seconds'))
    burnin_secs = fit.timing.sweep_seconds(c) * fit.options.burnin;
  end
end
fprintf (fid, 'chain_seconds: %.3f\nburnin_seconds: %.3f\n', chain_secs, burnin_secs);
all_secs = NaN;
if (isfield (fit, 'timing') && isfield (fit.timing, 'chain_seconds'))
  all_secs = fit.timing.chain_seconds(:)';
end
fprintf (fid, 'all_chain_seconds: %s\n', strjoin (arrayfun (@(v) sprintf ('%.1f', v), all_secs, 'UniformOutput', false), ' '));
[~, tree] = system (sprintf ('git -C "%s" rev-parse --short HEAD', root));
fprintf (fid, 'tree: %s\n', strtrim (tree));
fprintf (fid, 'n: %d\nT: %d\np: %d\n', n, T, p);
% the gradient-based sampler's own diagnostics, per chain
if (isfield (fit, 'diagnostics') && isfield (fit.diagnostics, 'tree_depth_mean'))
  dg = fit.diagnostics;
  for f = {'tree_depth_mean', 'leapfrogs_mean', 'step_size', 'divergences', 'max_depth_hits'}
    fprintf (fid, '%s: %s\n', f{1}, strjoin (arrayfun (@(v) sprintf ('%.4g', v), dg.(f{1})(:)', 'UniformOutput', false), ' '));
  end
end
fclose (fid);
printf ('ours: %s, %d draws of %d chains in %.1f s\n', dataset, K, numel (unique (fit.chain)), secs);
