% What the loading B of the log-variances in the mean costs the sampler on
% the demo data: the same chains (4, in 4 worker processes) with the default
% prior and with B held near 0 (the last n columns of coef_sd set to 1e-3,
% everything else the default prior). Writes bench/results/demo-loading.md.
%   octave-cli bench/demo_loading.m        (ARIW_BENCH_SEEDS: seeds, default "1 4")
here = fileparts (mfilename ('fullpath'));
root = fileparts (here);
addpath (fullfile (root, 'octave'));
seeds = str2num (getenv ('ARIW_BENCH_SEEDS'));
if (isempty (seeds))
  seeds = [1 4];
end
[D, cols] = ariw_read_csv (fullfile (root, 'examples', 'data', 'macrodata.csv'));
col = @(name) D(:, strcmp (cols, name));
infl = col ('infl'); tbill = col ('tbilrate');
Y = [400 * diff(log (col ('realgdp'))), infl(2:end), tbill(2:end)];
n = columns (Y);
base = {'lags', 1, 'chains', 4, 'workers', 4, 'draws', 1000, 'quiet', true};
% the default prior of this data (from a run of one iteration), B's sd 1e-3
probe = ariw_estimate (Y, 'lags', 1, 'chains', 1, 'draws', 1, 'burnin', 1, 'quiet', true, 'parallel', false);
held_prior = struct ('coef_mean', probe.prior.coef_mean, 'coef_sd', probe.prior.coef_sd);
held_prior.coef_sd(:, end-n+1:end) = 1e-3;
rows_out = {};
for seed = seeds
  for held = [false true]
    opts = [base, {'seed', seed}];
    if (held)
      opts = [opts, {'prior', held_prior}];
    end
    t0 = tic ();
    fit = ariw_estimate (Y, opts{:});
    secs = toc (t0);
    d = fit.diagnostics;
    [ess, i] = min (fit.ess_bulk);
    [rh, j] = max (fit.rhat);
    rows_out{end+1} = sprintf ('| %d | %s | %.1f s | %s | %s | %s | %.0f (%s) | %.3f (%s) |', seed, ...
                               merge (held, 'held near 0', 'default prior'), secs, ...
                               num2str (d.step_size', '%.4f '), num2str (round (d.leapfrogs_mean'), '%d '), ...
                               num2str (d.divergences', '%d '), ess, fit.param_symbols{i}, rh, fit.param_symbols{j});
    printf ('%s\n', rows_out{end});
  end
end
fid = fopen (fullfile (root, 'bench', 'results', 'demo-loading.md'), 'w');
fprintf (fid, '# The loading B and the sampler on the demo data\n\n');
fprintf (fid, 'Written on %s UTC by `octave-cli bench/demo_loading.m` (%s); %d CPUs, load %s.\n\n', ...
         datestr (now, 'yyyy-mm-dd HH:MM'), ['GNU Octave ' OCTAVE_VERSION], nproc (), strtrim (fileread ('/proc/loadavg')));
fprintf (fid, ['The demo data (n = 3, lags 1, T = 201), 4 chains of 1000 draws after 500 burn-in ' ...
               'sweeps in 4 worker processes, the whole call timed. B: the default prior (sd 0.1 ' ...
               'times the series'' sd) or held near 0 (sd 1e-3).\n\n']);
fprintf (fid, '| seed | B | whole call | step size per chain | leapfrogs per iteration | divergences | smallest bulk ESS | largest R-hat |\n');
fprintf (fid, '|---|---|---|---|---|---|---|---|\n');
fprintf (fid, '%s\n', rows_out{:});
fclose (fid);
