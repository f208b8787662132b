% How the demo data's posterior splits into its two regions, from one long
% run at the defaults (8 chains of 20000 draws after 1000 burn-in sweeps in
% 8 worker processes, seed 77; about 12 minutes of sampling on 8 CPUs): the
% share of draws in the second region (mu_3 < 0.5) per chain, how often a
% chain enters it, how long it stays, the longest stays, and the means of
% the parameters that tell the regions apart (the second region split by
% stays of at most and more than 200 draws). Writes
% bench/results/demo-regions.md.
%   octave-cli bench/demo_regions.m
%   ARIW_BENCH_FIT=file.bin octave-cli bench/demo_regions.m   (a saved fit
%       of that run, variable fit, instead of running it)
here = fileparts (mfilename ('fullpath'));
root = fileparts (here);
addpath (fullfile (root, 'octave'));
saved = getenv ('ARIW_BENCH_FIT');
run_opts = {'lags', 1, 'chains', 8, 'workers', 8, 'draws', 20000, 'burnin', 1000, 'seed', 77, 'quiet', true};
if (isempty (saved))
  [D, cols] = ariw_read_csv (fullfile (root, 'examples', 'data', 'macrodata.csv'));
  col = @(name) D(:, strcmp (cols, name));
  infl = col ('infl'); tbill = col ('tbilrate');
  Y = [400 * diff(log (col ('realgdp'))), infl(2:end), tbill(2:end)];
  t0 = tic ();
  fit = ariw_estimate (Y, run_opts{:});
  secs = toc (t0);
else
  load (saved, 'fit');
  secs = NaN;
end
S = fit.param_symbols;
col_of = @(s) find (strcmp (S, s));
P = fit.param_draws;
mu3 = P(:, col_of ('mu(3)'));
chains = unique (fit.chain)';
stay = zeros (size (mu3));             % 0 first region, 1 a short stay, 2 a long one
rows_out = {};
for c = chains
  I = find (fit.chain == c);
  x = mu3(I) < 0.5;
  d = diff ([0; x; 0]);
  first = find (d == 1); last = find (d == -1) - 1; len = last - first + 1;
  for k = 1:numel (first)
    stay(I(first(k):last(k))) = 1 + (len(k) > 200);
  end
  longest = sort (len, 'descend');
  rows_out{end+1} = sprintf ('| %d | %.3f | %d | %.0f | %s | %.0f s | %.4f |', c, mean (x), numel (first), ...
                             sum (x) / max (1, numel (first)), num2str (longest(1:min (3, end))', '%d '), ...
                             fit.timing.chain_seconds(c), fit.diagnostics.step_size(c));
  printf ('%s\n', rows_out{end});
end
names = {'mu(3)', 'PHI(3,3)', 'B(3,1)', 'B(3,3)', 'nu', 'C(3,3)', 'A(3,3)', 'C(1,1)'};
mean_rows = {};
for j = 1:numel (names)
  v = P(:, col_of (names{j}));
  mean_rows{end+1} = sprintf ('| %s | %.4g | %.4g | %.4g | %.3g | %.3g |', names{j}, mean (v(stay == 0)), ...
                              mean (v(stay == 1)), mean (v(stay == 2)), std (v(stay == 0)), std (v(stay > 0)));
end
[ess, i] = min (fit.ess_bulk);
[rh, j] = max (fit.rhat);
fid = fopen (fullfile (root, 'bench', 'results', 'demo-regions.md'), 'w');
fprintf (fid, '# The demo posterior''s two regions over a long run\n\n');
fprintf (fid, 'Written on %s UTC by `octave-cli bench/demo_regions.m` (%s); %d CPUs, load %s.\n\n', ...
         datestr (now, 'yyyy-mm-dd HH:MM'), ['GNU Octave ' OCTAVE_VERSION], nproc (), strtrim (fileread ('/proc/loadavg')));
fprintf (fid, 'The demo data (n = 3, lags 1, T = 201) at the defaults (nuts, the coefficients in the trajectory), ');
fprintf (fid, '%d chains of %d draws after %d burn-in sweeps, seed %d', numel (chains), fit.options.draws, ...
         fit.options.burnin, fit.options.seed);
if (isfinite (secs))
  fprintf (fid, ', %.0f s the whole call', secs);
end
fprintf (fid, '. The second region: draws with mu_3 < 0.5 (in the first mu_3 is about 2.7, in the second about -1).\n\n');
fprintf (fid, '| chain | share in the second region | entries | mean stay (draws) | longest stays | chain time | step size |\n');
fprintf (fid, '|---|---|---|---|---|---|---|\n');
fprintf (fid, '%s\n', rows_out{:});
fprintf (fid, '\nAll chains: %.4f of the draws in the second region; smallest bulk ESS %.0f (%s), largest R-hat %.3f (%s) over all %d draws.\n\n', ...
         mean (mu3 < 0.5), ess, S{i}, rh, S{j}, numel (mu3));
fprintf (fid, '| parameter | mean, first region | second, stays of <= 200 draws | second, longer stays | sd, first | sd, second |\n');
fprintf (fid, '|---|---|---|---|---|---|\n');
fprintf (fid, '%s\n', mean_rows{:});
fprintf (fid, '\nShare of the draws in stays of more than 200 draws: %.4f (of %.4f in the second region).\n', ...
         mean (stay == 2), mean (stay > 0));
fclose (fid);
