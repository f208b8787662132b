% ariw demo: Bayesian estimation of time-varying covariances of US macro data.
%
%   make demo                 the US quarterly series shipped in examples/data
%   make demo DATA=my.csv     the same analysis of your own CSV file (header
%                             row of names; year/quarter/month/date columns
%                             become dates, every other column is a series)
%
% Writes its figures to build/demo/ (or $ARIW_DEMO_OUT) and prints the
% summary table. The work is done by the toolbox in octave/ (help ariw).
1;
here = fileparts (mfilename ('fullpath'));
addpath (fullfile (here, '..', 'octave'));   % the toolbox; its PKG_ADD adds the built plug-ins
out = getenv ('ARIW_DEMO_OUT');
if (isempty (out))
  out = fullfile (here, '..', 'build', 'demo');
end
if (~isfolder (out))
  mkdir (out);
end
t_start = tic ();

% 1. Data
data = getenv ('DATA');
if (isempty (data))
  [D, cols, dates] = ariw_read_csv (fullfile (here, 'data', 'macrodata.csv'));
  col = @(name) D(:, strcmp (cols, name));
  infl = col ('infl'); tbill = col ('tbilrate');
  Y = [400 * diff(log (col ('realgdp'))), infl(2:end), tbill(2:end)];
  source = {Y, 'names', {'GDP growth', 'inflation', 'T-bill rate'}, 'dates', dates(2:end)};
  fprintf ('US quarterly data 1959Q2-2009Q3 (examples/data/macrodata.csv, from FRED via statsmodels):\n');
  fprintf ('annualised real GDP growth, CPI inflation, 3-month T-bill rate (percent)\n\n');
else
  source = {data};
  fprintf ('data: %s\n\n', data);
end

% 2. Estimation at the defaults (sampler nuts, 4 chains, in parallel processes
% when the parallel package is there; draws 'auto': 1000 per chain, more
% until every parameter has bulk ESS >= 400 and R-hat <= 1.01)
fit = ariw_estimate (source{:}, 'seed', 1);
fprintf ('\n');
ariw_summary (fit);

% 3. Figures
files = {fullfile(out, 'volatility.png'), fullfile(out, 'response.png'), fullfile(out, 'trace.png'), ...
         fullfile(out, 'forecast.png')};
ariw_plot_paths (fit, 'file', files{1}, 'title', 'Standard deviations and correlations, posterior median and 90% band');
irf = ariw_irf (fit, 'shock', fit.names{1}, 'horizon', 20, 'paths', 200, 'draws', 100, 'seed', 1, 'quiet', true);
ariw_plot_irf (irf, 'file', files{2});
ariw_plot_trace (fit, 'file', files{3});
fc = ariw_forecast (fit, 12, 'seed', 1);
ariw_plot_forecast (fc, 'file', files{4});
fprintf ('\nfigures: %s\n', strjoin (files, ', '));

% The Great Moderation: volatility before and after 1984
if (isempty (data))
  sd = sqrt ([squeeze(fit.sigma_quantiles(1,1,:,2)), squeeze(fit.sigma_quantiles(2,2,:,2)), ...
              squeeze(fit.sigma_quantiles(3,3,:,2))]);
  before = fit.dates < 1984; after = fit.dates >= 1984;
  fprintf ('\nposterior median standard deviation, mean over quarters:\n');
  fprintf ('  %-12s %10s %10s\n', '', '1959-1983', '1984-2009');
  for i = 1:3
    fprintf ('  %-12s %10.2f %10.2f\n', fit.names{i}, mean (sd(before,i)), mean (sd(after,i)));
  end
end

% 4. Recovery check: data simulated from known parameters, the posterior
% means of this fit with no log-variances in the mean (B = 0), four data
% sets. One data set's coverage strays far from 90% (its path is a single
% draw, and the times of one series are strongly correlated); the mean
% over several says more.
truth = fit.draws(1);
for f = {'A', 'C', 'nu', 'mu', 'PHI'}
  truth.(f{1}) = mean (cat (3, fit.draws.(f{1})), 3);
end
truth.B = zeros (size (truth.B));
T_sim = size (fit.y, 1);
fprintf ('\nrecovery on %d simulated observations from known parameters (the posterior means above, with B = 0):\n', T_sim);
fprintf ('  %-10s %-44s %s\n', 'data set', 'true log-variance inside its 90% band', 'true parameters inside their 90% intervals');
logvar_cover = []; param_cover = [];
for data_seed = 2:5
  r = ariw_recovery (truth, T_sim, data_seed, 'draws', 300, 'burnin', 200, 'chains', 2, 'quiet', true);
  logvar_cover(:, end+1) = r.logvar_coverage;
  param_cover(end+1) = r.param_coverage;
  fprintf ('  %-10d %-44s %d of %d\n', data_seed, strjoin (arrayfun (@(c) sprintf ('%.0f%%', 100 * c), ...
           r.logvar_coverage', 'UniformOutput', false), ', '), sum (r.inside), numel (r.inside));
end
fprintf ('  %-10s %-44s %.0f%%\n', 'mean', strjoin (arrayfun (@(c) sprintf ('%.0f%%', 100 * c), ...
         mean (logvar_cover, 2)', 'UniformOutput', false), ', '), 100 * mean (param_cover));
fprintf ('  (a sampler that is right covers about 90%% on average over data sets)\n');
fprintf ('\ndemo finished in %.0f s\n', toc (t_start));
