% ARIW_CALIBRATION  Simulation-based calibration of ariw_estimate under a prior.
%
%   r = ariw_calibration (prior, n, T, replications)
%   r = ariw_calibration (..., name, value, ...)
%
%   For each replication j: parameters drawn from the prior (one lag, no
%   exogenous columns), T observations and their path simulated from them
%   (ariw_simulate (P, T, [seed, j])), then one chain of ariw_estimate on
%   those data under the same prior (its seed j), and the rank of each true
%   value among the chain's thinned kept draws: when the sampler draws from
%   the posterior, every rank is uniform on 0 ... ranks (Talts, Betancourt,
%   Simpson, Vehtari and Gelman 2018). A sampler that is biased, too narrow
%   or too wide shows as a slope, a U or a hump in the ranks' histogram.
%
%   prior is the full prior of ariw_estimate for n series and one lag
%   (coef_mean and coef_sd n-by-(1 + 2n), A_beta, C_dof, C_mean, nu_gamma,
%   V0inv, nu0; docs/estimation.md); keep its lag coefficients small enough
%   for stationary levels.
%
%   Options (name, default):
%     ranks, 19       kept draws ranked against each truth (ranks 0 ... ranks)
%     thin, 8         every thin-th of ranks * thin kept draws, so that they
%                     are nearly independent
%     burnin, 150     burn-in sweeps of each chain
%     bins, 5         histogram bins of the ranks for the chi-square test
%     seed, 1         seeds the prior draws (Octave's rand, randn, randg)
%     parallel, true  replications in parallel processes (the parallel package)
%     quiet, false    no progress line
%   Other options go to ariw_estimate ('sampler', 'coefficients', ...).
%
%   r has fields names (the Q quantities: the scalar parameters in the
%   order of fit.param_symbols, then log Sigma_T(i,i) as logvar(i,T)),
%   truth and ranks (replications-by-Q), counts (bins-by-Q), chi2 and
%   pvalue (1-by-Q: the chi-square statistic of the counts against equal
%   bins and its upper tail with bins - 1 degrees of freedom) and the
%   settings used. Unless quiet, the quantities with the smallest p-values
%   are printed.
%
%   Example:
%     prior = struct ('coef_mean', [0.2 0.3 -0.1], 'coef_sd', [0.5 0.3 0.3], 'A_beta', [3 2], ...
%                     'C_dof', 6, 'C_mean', 0.5, 'nu_gamma', [4 1.5], 'nu0', 6, 'V0inv', 2);
%     r = ariw_calibration (prior, 1, 12, 20, 'parallel', false);
%
%   See also ariw_estimate, ariw_recovery, ariw_simulate.
function r = ariw_calibration (prior, n, T, replications, varargin)
  if (nargin < 4)
    usage_error ('ariw_calibration');
  end
  me = 'ariw_calibration';
  whole = @(v, lo) isnumeric (v) && isscalar (v) && isreal (v) && v == fix (v) && v >= lo;
  if (~whole (n, 1))
    input_error (me, 'badValue', 'n must be a whole number >= 1');
  end
  if (~whole (T, 1))
    input_error (me, 'badValue', 'T must be a whole number >= 1');
  end
  if (~whole (replications, 1))
    input_error (me, 'badValue', 'replications must be a whole number >= 1');
  end
  fields = {'coef_mean', 'coef_sd', 'A_beta', 'C_dof', 'C_mean', 'nu_gamma', 'nu0', 'V0inv'};
  if (~isstruct (prior) || ~isscalar (prior))
    input_error (me, 'badType', 'prior must be a struct with the fields %s', strjoin (fields, ', '));
  end
  missing = setdiff (fields, fieldnames (prior));
  if (~isempty (missing))
    input_error (me, 'badValue', 'prior lacks %s: the calibration draws from the whole prior', strjoin (missing, ', '));
  end
  prior = prior_check (me, struct ('n', n, 'p', n), [], prior, prior);
  o = struct ('ranks', 19, 'thin', 8, 'burnin', 150, 'bins', 5, 'seed', 1, 'parallel', true, 'quiet', false);
  [o, passed] = split_options (me, o, varargin);
  for f = {'ranks', 1; 'thin', 1; 'burnin', 0; 'bins', 2; 'seed', 0}'
    if (~whole (o.(f{1}), f{2}))
      input_error (me, 'badValue', '%s must be a whole number >= %d', f{1}, f{2});
    end
  end
  if (o.bins > o.ranks + 1)
    input_error (me, 'badValue', 'bins = %d must not exceed ranks + 1 = %d', o.bins, o.ranks + 1);
  end

  % The prior draws, one after another from the seeded generators; then
  % each replication on its own (its data and chain are seeded by j).
  rand ('state', o.seed); randn ('state', o.seed + 1); randg ('state', o.seed + 2);
  P = cell (1, replications);
  for j = 1:replications
    P{j} = prior_draw (prior, n, n);
  end
  run = [{'prior', prior, 'draws', o.ranks * o.thin, 'burnin', o.burnin, 'chains', 1, 'quiet', true, ...
          'parallel', false, 'keep_paths', true}, passed];
  if (o.parallel && replications > 1 && have_parallel ())
    R = replications;
    out = parcellfun (nproc (), @calibration_ranks, P, repmat ({T}, 1, R), num2cell (1:R), repmat ({run}, 1, R), ...
                      repmat ({o}, 1, R), 'UniformOutput', false, 'VerboseLevel', 0);
  else
    out = cell (1, replications);
    for j = 1:replications
      out{j} = calibration_ranks (P{j}, T, j, run, o);
      if (~o.quiet)
        fprintf ('\r%s: replication %d of %d', me, j, replications);
      end
    end
    if (~o.quiet)
      fprintf ('\n');
    end
  end
  [~, symbols] = param_pack (P{1});
  r.names = [symbols; arrayfun(@(i) sprintf ('logvar(%d,T)', i), (1:n)', 'UniformOutput', false)];
  r.truth = cell2mat (cellfun (@(c) c.truth, out(:), 'UniformOutput', false));
  r.ranks = cell2mat (cellfun (@(c) c.ranks, out(:), 'UniformOutput', false));
  bin = floor ((0:o.ranks).' * o.bins / (o.ranks + 1)) + 1;   % the bin of each rank
  Q = numel (r.names);
  r.counts = zeros (o.bins, Q);
  for q = 1:Q
    r.counts(:,q) = accumarray (bin(r.ranks(:,q) + 1), 1, [o.bins 1]);
  end
  expected = replications * accumarray (bin, 1, [o.bins 1]) / (o.ranks + 1);
  r.chi2 = sum ((r.counts - expected) .^ 2 ./ expected, 1);
  r.pvalue = 1 - gammainc (r.chi2 / 2, (o.bins - 1) / 2);
  r.replications = replications; r.n = n; r.T = T;
  r.settings = o; r.estimate_options = passed;
  if (~o.quiet)
    [~, order] = sort (r.pvalue);
    show = order(1:min (5, Q));
    fprintf ('%s: %d replications, n = %d, T = %d; smallest p-values of the rank histograms (chi-square, %d bins):\n', ...
             me, replications, n, T, o.bins);
    for q = show
      fprintf ('  %-14s chi2 %6.2f  p %.3f\n', r.names{q}, r.chi2(q), r.pvalue(q));
    end
  end
end

% Options of this function over their defaults, and the others (for
% ariw_estimate) as name, value pairs.
function [o, passed] = split_options (fname, o, args)
  if (mod (numel (args), 2) ~= 0)
    input_error (fname, 'badOption', 'options come in name, value pairs');
  end
  passed = {};
  for k = 1:2:numel (args)
    key = args{k};
    if (~ischar (key))
      input_error (fname, 'badOption', 'option names must be text; option %d is of class %s', (k + 1) / 2, class (key));
    end
    if (isfield (o, lower (key)))
      o.(lower (key)) = args{k+1};
    elseif (any (strcmpi (key, {'prior', 'draws', 'chains', 'keep_paths', 'lags', 'exogenous'})))
      input_error (fname, 'badOption', 'option ''%s'' is set by the calibration itself', key);
    else
      passed(end+1:end+2) = {key, args{k+1}};
    end
  end
end

%!shared prior
%! prior = struct ("coef_mean", [0.2 0.1 -0.1], "coef_sd", [0.5 0.1 0.1], "A_beta", [3 2],
%!                 "C_dof", 6, "C_mean", 0.5, "nu_gamma", [4 1.5], "nu0", 6, "V0inv", 2);

%!test
%! ## The ranks of every parameter and of log Sigma_T(i,i): in 0..ranks, one
%! ## row per replication, the same in parallel processes as one after
%! ## another; the truths are the prior draws of the seed, and the counts
%! ## and chi-square those of the ranks.
%! run = {"ranks", 4, "thin", 2, "burnin", 20, "quiet", true, "sampler", "nuts"};
%! r1 = ariw_calibration (prior, 1, 8, 6, run{:}, "parallel", false);
%! r2 = ariw_calibration (prior, 1, 8, 6, run{:}, "parallel", true);
%! assert (isequal (r1.ranks, r2.ranks) && isequal (r1.truth, r2.truth));
%! assert (r1.names', {"mu(1)", "PHI(1,1)", "B(1,1)", "A(1,1)", "C(1,1)", "nu", "logvar(1,T)"});
%! assert (size (r1.ranks), [6 7]);
%! assert (all (r1.ranks(:) >= 0 & r1.ranks(:) <= 4 & r1.ranks(:) == fix (r1.ranks(:))));
%! assert (sum (r1.counts), 6 * ones (1, 7));
%! ## with ranks 0..4 in 5 bins each rank is its own bin; the p-value of a
%! ## chi-square with 4 degrees of freedom is exp(-x/2) (1 + x/2)
%! assert (r1.counts, cell2mat (arrayfun (@(b) sum (r1.ranks == b, 1), (0:4)', "UniformOutput", false)));
%! assert (r1.pvalue, exp (-r1.chi2 / 2) .* (1 + r1.chi2 / 2), 1e-12);
%! assert (r1.chi2, sum ((r1.counts - 6 / 5) .^ 2 / (6 / 5)), 1e-12);
%! r3 = ariw_calibration (prior, 1, 8, 6, run{:}, "parallel", false, "seed", 2);
%! assert (! isequal (r1.truth, r3.truth));
%! assert (all (r1.truth(:,4) > 0 & r1.truth(:,4) < 1) && all (r1.truth(:,6) > 2));   # a in (0, 1), nu > n + 1

%!test
%! ## Bad arguments name themselves.
%! cases = {{rmfield(prior, "nu0"), 1, 8, 4}, "ariw:badValue", "prior lacks nu0";
%!          {prior, 0, 8, 4}, "ariw:badValue", "n must be a whole number >= 1";
%!          {prior, 2, 8, 4}, "ariw:badValue", "prior.coef_mean must be a finite 2-by-5 matrix";
%!          {prior, 1, 8, 2.5}, "ariw:badValue", "replications must be a whole number >= 1";
%!          {prior, 1, 8, 4, "draws", 10}, "ariw:badOption", "option 'draws' is set by the calibration itself";
%!          {prior, 1, 8, 4, "bins", 30}, "ariw:badValue", "bins = 30 must not exceed ranks + 1 = 20";
%!          {prior, 1, 8, 4, "thin"}, "ariw:badOption", "name, value pairs";
%!          {setfield(prior, "nu0", 1), 1, 8, 4}, "ariw:badValue", "prior.nu0 = 1 must exceed n + 1 = 2";
%!          {3, 1, 8, 4}, "ariw:badType", "prior must be a struct"};
%! for c = 1:rows (cases)
%!   try
%!     ariw_calibration (cases{c,1}{:});
%!     error ("no error for case %d", c);
%!   catch err
%!     assert (err.identifier, cases{c,2});
%!     assert (! isempty (strfind (err.message, cases{c,3})), err.message);
%!     assert (strncmp (err.message, "ariw_calibration: ", 18));
%!   end_try_catch
%! endfor
