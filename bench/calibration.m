% Simulation-based calibration of ariw_estimate at full size (make
% bench-calibration): ARIW_CAL_REPS replications (default 1000) of n = 2,
% T = 20 under the prior below, the default sampler (nuts, coefficients in
% the trajectory) and any options in ARIW_CAL_OPTS (Octave syntax, e.g.
% "'sampler', 'pmmh'"). Writes bench/results/calibration[-TAG].md (the
% chi-square of every quantity's rank histogram) and
% docs/calibration[-TAG].png (the histograms with the band a uniform
% histogram stays inside with probability 0.99 per bin); TAG is ARIW_CAL_TAG.
here = fileparts (mfilename ('fullpath'));
root = fileparts (here);
addpath (fullfile (root, 'octave'));
reps = str2double (getenv ('ARIW_CAL_REPS'));
if (isnan (reps))
  reps = 1000;
end
opts = {};
if (~isempty (getenv ('ARIW_CAL_OPTS')))
  opts = eval (['{' getenv('ARIW_CAL_OPTS') '}']);
end
tag = getenv ('ARIW_CAL_TAG');
suffix = '';
if (~isempty (tag))
  suffix = ['-' tag];
end
n = 2; T = 20; L = 19; bins = 10;
% lag coefficients small enough for stationary levels, B as large as the
% demo's posterior
prior = struct ('coef_mean', [0.2 0.09 0.03 -0.1 0; -0.1 0 0.06 0 0.05], ...
                'coef_sd', [0.5 0.09 0.09 0.2 0.2; 0.5 0.09 0.09 0.2 0.2], 'A_beta', [3 2], ...
                'C_dof', 7, 'C_mean', [0.5 0.1; 0.1 0.4], 'nu_gamma', [4 1.5], 'nu0', 7, 'V0inv', [2 0.3; 0.3 1.5]);
t0 = tic ();
r = ariw_calibration (prior, n, T, reps, 'ranks', L, 'thin', 8, 'bins', bins, 'seed', 1, opts{:});
seconds = toc (t0);

% the report
[~, commit] = system (sprintf ('git -C "%s" rev-parse --short HEAD', root));
shown = 'the defaults (nuts, coefficients in the trajectory)';
if (~isempty (opts))
  shown = getenv ('ARIW_CAL_OPTS');
end
lines = {sprintf('# Simulation-based calibration of ariw_estimate%s', strrep (suffix, '-', ': ')), '', ...
         sprintf('Written on %s UTC by `make bench-calibration` (bench/calibration.m), tree %s.', ...
                 datestr (now (), 'yyyy-mm-dd HH:MM'), strtrim (commit)), '', ...
         sprintf(['%d replications of n = %d, T = %d: parameters from the prior of bench/calibration.m, data and path ' ...
                  'simulated from them, one chain of ariw_estimate (%s; %d kept draws, every 8th ranked, after a burn-in ' ...
                  'of 150) per data set; %.0f s on %d processes.'], reps, n, T, shown, 8 * L, seconds, nproc ()), '', ...
         sprintf(['The rank of each true value among %d draws is uniform on 0..%d when the sampler targets the ' ...
                  'posterior: %d bins, chi-square with %d degrees of freedom; with %d quantities about %.1f p-values ' ...
                  'below 0.05 and %.2f below 0.001 are expected by chance.'], L, L, bins, bins - 1, numel (r.names), ...
                 0.05 * numel (r.names), 0.001 * numel (r.names)), '', ...
         '| quantity | chi-square | p-value | counts per bin |', '|---|---|---|---|'};
for q = 1:numel (r.names)
  lines{end+1} = sprintf ('| %s | %.1f | %.3f | %s |', r.names{q}, r.chi2(q), r.pvalue(q), ...
                          strjoin (arrayfun (@(c) sprintf ('%d', c), r.counts(:,q)', 'UniformOutput', false), ' '));
end
lines{end+1} = '';
lines{end+1} = sprintf ('Smallest p-value %.3f (%s); %d of %d below 0.05, %d below 0.001. Figure: docs/calibration%s.png.', ...
                        min (r.pvalue), r.names{find (r.pvalue == min (r.pvalue), 1)}, sum (r.pvalue < 0.05), ...
                        numel (r.names), sum (r.pvalue < 0.001), suffix);
file = fullfile (root, 'bench', 'results', ['calibration' suffix '.md']);
fid = fopen (file, 'w'); fprintf (fid, '%s\n', lines{:}); fclose (fid);
printf ('%s\n', lines{:});

% the histograms: one panel per quantity, the 0.5 % and 99.5 % binomial
% quantiles of a bin's count under uniform ranks as a grey band
warning ('off', 'Octave:gnuplot-graphics');
graphics_toolkit ('gnuplot');
Q = numel (r.names); cols = 6; rows = ceil (Q / cols);
h = figure ('visible', 'off', 'position', [0 0 1500 230 * rows]);
p = reps / bins;
band = p + [-1 1] * 2.576 * sqrt (reps * (1 / bins) * (1 - 1 / bins));
for q = 1:Q
  subplot (rows, cols, q);
  fill ([0.5 bins + 0.5 bins + 0.5 0.5], [band(1) band(1) band(2) band(2)], [0.85 0.85 0.85], 'edgecolor', 'none');
  hold on;
  bar (1:bins, r.counts(:,q), 0.8, 'facecolor', [0.25 0.45 0.75], 'edgecolor', 'none');
  plot ([0.5 bins + 0.5], [p p], 'k-');
  hold off;
  xlim ([0.5 bins + 0.5]); ylim ([0 max(max (r.counts(:)), band(2)) * 1.15]);
  set (gca, 'xtick', []);
  title (sprintf ('%s  p %.2f', r.names{q}, r.pvalue(q)));
end
out = fullfile (root, 'docs', ['calibration' suffix '.png']);
print (h, out, '-dpng', '-r80');
close (h);
printf ('figure: %s\n', out);
