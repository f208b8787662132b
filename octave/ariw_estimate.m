% ARIW_ESTIMATE  Bayesian estimation of the autoregressive inverse-Wishart model.
%
%   fit = ariw_estimate (Y)
%   fit = ariw_estimate (file)
%   fit = ariw_estimate (..., name, value, ...)
%
%   The model, for t = 1 ... T (docs/estimation.md gives the priors and
%   each update):
%
%     y_t = mu + PHI x_t + B log diag(Sigma_t) + chol(Sigma_t, 'lower') e_t,  e_t ~ N(0, I)
%     Sigma_t | Sigma_t-1 ~ IW(nu, (nu - n - 1) (C + A Sigma_t-1 A')),  Sigma_1 ~ IW(nu0, V0inv)
%     x_t = [y_t-1; ...; y_t-lags; z_t]    (z_t: optional exogenous columns)
%
%   with A diagonal (entries in (0, 1)), C positive definite and nu > n + 1.
%   Y is a T-by-n matrix, or the name of a CSV file with a header row
%   (read by ariw_read_csv: column names become series names, columns
%   named year/quarter/month/date/time become dates). The first lags
%   rows only provide lags.
%
%   By default (sampler 'nuts') each iteration draws [mu, PHI, B] given
%   the path, then moves them, A, C, nu and the path together by one
%   transition of the No-U-Turn sampler on the coefficients and the path's
%   non-centred innovations (in C++: the estimator plug-in estimate_block);
%   the step size and a diagonal metric are learnt in burn-in. With 'pmmh' it instead refreshes the path
%   by a conditional particle filter and moves A, C and nu by proposals
%   accepted on the likelihood an observation-adapted particle filter
%   estimates (particle marginal Metropolis-Hastings).
%   The least-squares fit, the default prior and the collinearity checks'
%   numbers come from the same plug-in's estimate_prepare, the code the
%   Python package's ariw.estimate runs, so that both give the same draws
%   for the same data, options and seed; without the plug-in on the path
%   ariw_estimate raises ariw:noPlugin.
%   Proposal covariance and scale are learnt during burn-in only. Chain c
%   draws every variate from counter-based streams keyed by [seed, c], so
%   any chain can be rerun on its own, in parallel or resumed and gives
%   the same draws. With Octave's parallel package installed the chains run
%   in parallel processes, otherwise one after the other.

%   Options (name, default):
%     lags, 1
%       Number of lagged observations in x_t.
%     exogenous, []
%       Matrix of exogenous columns (constants, trends, dummies, other
%       regressors), one row per row of Y.
%     exogenous_names, {'z1', 'z2', ...}
%       Names of the exogenous columns, for tables and plots (q2, trend).
%     sampler, 'nuts'
%       'nuts' (the No-U-Turn sampler in C++ on A, C, nu, the path's
%       innovations and, by default, the coefficients; no filter; the default:
%       on simulated data its slowest quantity gets about 100 times the
%       effective draws per second of 'pmmh'), 'pmmh' (particle marginal
%       Metropolis-Hastings), 'gibbs' (particle Gibbs in C++: the same
%       filter as 'pmmh', A, C and nu given the path) or 'pg' (the
%       particle Gibbs sampler over pgibbs_ruvo_fast7e_mex, with Octave's
%       generators). docs/estimation.md describes each.
%     max_depth, 10
%       'nuts' only: at most 2^max_depth leapfrog steps per iteration
%       (a whole number in 1..20).
%     adapt_delta, 0.8
%       'nuts' only: the mean accept statistic the step size is tuned to in
%       burn-in (in (0, 1); higher means smaller steps and fewer divergences).
%     coefficients, 'joint' with 'nuts'
%       'nuts' only: 'joint' (its default) also puts [mu, PHI, B] inside the
%       trajectory, which then moves coefficients, A, C, nu and the path
%       together; 'gibbs' draws them only from their conditional given the
%       path and runs the trajectory given them (cheaper per iteration,
%       slower across the ridge between coefficients and the path's level;
%       docs/estimation.md, "nuts").
%     metric, 'diag'
%       'nuts' only: 'dense' learns a dense mass matrix for A, C, nu and
%       (with 'joint') the coefficients in burn-in, 'diag' a diagonal one;
%       the path's innovations always get a diagonal one.
%     steps, 3
%       Proposals of (A, C, nu) per iteration: accepted on a likelihood
%       estimate ('pmmh'), or on the path ('gibbs').
%     path_steps, 10
%       'pmmh' and 'nuts': cheap proposals of (A, C, nu) given the path, before
%       the filter-based ones or the NUTS transition (0: none).
%     innovation_steps, 10
%       'pmmh', 'gibbs' and 'nuts': cheap proposals of (A, C, nu) that move the path
%       with them, its innovations held fixed (0: none).
%     particles, 50 (100 with 'pg')
%       Particles of the filters ('nuts' runs none). ariw_summary warns when the acceptance
%       is low, which with 'pmmh' usually means too few particles.
%     draws, 'auto'
%       Kept iterations per chain: a whole number, or 'auto': 1000, then
%       while some scalar parameter has bulk ESS below 400 or split R-hat
%       above 1.01 over all chains (the thresholds of Vehtari et al. 2021)
%       every chain continues by 500 more, up to 3000; fit.options.draws
%       is the number run, fit.options.draws_stages each stage's. ('pg'
%       and chain_ids: 1000, as the rule needs every chain and a run that
%       continues.) With a checkpoint of a finished 'pmmh', 'gibbs' or
%       'nuts' run, a larger draws continues that run.
%     burnin, 500
%       Sweeps discarded at the start of each chain (the proposal scales,
%       and for 'nuts' the step size and metric, adapt there).
%     thin, 1
%       Keep every thin-th sweep after burn-in (draws * thin sweeps are run).
%     chains, 4
%       Number of chains.
%     seed, 1
%       Whole number (or vector of them) from which each chain's seed is derived.
%     checkpoint, ''
%       File prefix: chain c saves its state to PREFIX.chainC.mat every
%       checkpoint_every sweeps and at its end. Rerunning the same call
%       resumes every chain from its file (after an interruption at most the
%       sweeps since the last save are lost); a finished chain is read back
%       without running. A file from other data, options or prior is refused,
%       and so is a damaged one (each carries a checksum). Each file is
%       written whole or not at all (temporary name, read back, flushed,
%       renamed); PREFIX.chainC.mat.lock keeps a second run off it. A
%       relative PREFIX means the current folder. Once the fit is saved,
%       delete the files: delete ([PREFIX '.chain*.mat']).
%     checkpoint_every, 100
%       Sweeps between saves.
%     max_sweeps, Inf
%       Run at most this many sweeps per chain in this call (with a checkpoint,
%       to split a long run over several calls). Until every chain has run all
%       its sweeps the result holds only complete (false),
%       sweeps_done, sweeps_total, checkpoint and options.
%     quiet, false
%       No progress line.
%     parallel, true
%       Use the parallel package when it is installed; false runs serially.
%     workers, min (chains, nproc)
%       Processes used in parallel.
%     prior, struct ()
%       Fields overriding the default prior: coef_mean, coef_sd (n-by-k, k = 1
%       + n*lags + q + n, columns [mu, PHI, B]), A_beta ([a b]), C_dof, C_mean,
%       nu_gamma ([shape scale]), V0inv, nu0; and the settings of the default
%       coefficient prior (Minnesota-style lags, vague constants and
%       exogenous columns): own_lag (prior mean of each own first lag,
%       default 0; 1 for series in levels), tightness (sd of an own first
%       lag, 0.2), cross (factor for other series' lags, 0.5), decay (sd of
%       lag l falls as l^-decay, 1); see docs/estimation.md.
%     names, dates
%       Series names (cellstr) and dates of the rows of Y (numeric), for
%       tables and plots.
%     keep_paths, false
%       Also return every kept path draw in fit.paths (n-by-n-by-T-by-draws).
%     chain_ids, []
%       Run only these chains (distinct whole numbers in 1 ... chains) of the
%       seeded run, and save them with the options, the prepared data and prior
%       and the data's checksum to chain_file, for ariw_combine
%       (docs/scale-out.md). The result is the fit of these chains alone
%       (fit.chain names them).
%     chain_file, 'chains_<ids>.mat'
%       The file of chain_ids (relative: the current folder); written under
%       a temporary name, read back, flushed and renamed, so it exists only
%       complete, with the checksum ariw_combine checks.
%
%   The result fit holds: draws (struct array of parameter
%   draws, all chains in chain order; fields A, C, nu, mu, PHI, B, V0inv,
%   nu0), chain (chain of each draw), y, x (data as
%   used, T-by-n and T-by-p), dates (of the rows of y), lags,
%   names; sigma_mean (n-by-n-by-T), sigma_quantiles
%   and corr_quantiles (n-by-n-by-T-by-3: elementwise 5, 50 and 95%
%   posterior quantiles of Sigma_t and of its correlations),
%   logvar_mean (n-by-T), logvar_quantiles (n-by-T-by-3); sigma_T
%   (n-by-n-by-draws, the last matrix of every kept path, where
%   ariw_forecast starts); param_names (readable: 'inflation <- T-bill
%   rate (lag 1)'), param_symbols (mu(1), PHI(1,2), ...), param_draws
%   (draws-by-scalars), exogenous_names, rhat,
%   ess_bulk (split R-hat and bulk ESS of every scalar parameter,
%   ariw_rhat_ess); acceptance (per chain, of A, C, nu after
%   burn-in), neff_chain (T-by-chains) and neff_mean (T-by-1)
%   (mean effective sample size of the filter at each time), logvar_rhat
%   and logvar_ess (n-by-T: R-hat and ESS of every log-variance), sampler,
%   diagnostics ('pmmh' and 'gibbs': per chain acceptance, min_filter_ess,
%   failures, proposal_scale, loglik; 'nuts': per chain acceptance (mean
%   accept statistic), divergences, warmup_divergences, tree_depth_mean,
%   tree_depth_max, max_depth_hits, leapfrogs_mean, step_size, ebfmi,
%   failures, loglik (log density of the position)), timing, options,
%   prior, complete.
%
%   Errors: Y with NaN or Inf (ariw:missingData), too few rows for the
%   lags (ariw:tooFewObservations), an unreadable or non-numeric CSV
%   (ariw:badCsv), bad options (ariw:badOption, ariw:badType,
%   ariw:badShape, ariw:badValue; ariw:notPosDef for a prior scale), a failed path update (ariw:samplerFailed,
%   never continued from), a checkpoint of another run or chain
%   (ariw:checkpointMismatch), a damaged checkpoint (ariw:corruptFile), a
%   checkpoint another live run holds (ariw:checkpointBusy), a checkpoint
%   or chain file that cannot be written, e.g. on a full disk
%   (ariw:writeFailed; the previous file stays), a constant series (ariw:constantSeries), series
%   of which one is exactly a linear combination of the others
%   or predicted exactly by the lags and exogenous columns
%   (ariw:collinearSeries: the residual covariance is singular). Series
%   of which one is nearly a linear
%   combination of the others (such as an interest rate, inflation and the
%   real rate) are estimated, with the warning ariw:nearlyCollinear
%   naming them: their covariances are nearly singular and the chains mix
%   badly. Coefficients whose posterior median lies more than 3
%   least-squares standard errors from least squares are named in the
%   warning ariw:priorDominates: the prior, not the data, sets them.
%
%   Example:
%     [D, cols, dates] = ariw_read_csv ('examples/data/macrodata.csv');
%     Y = D(:, ismember (cols, {'infl', 'tbilrate'}));
%     fit = ariw_estimate (Y, 'names', {'inflation', 'T-bill rate'}, 'dates', dates, ...
%                          'draws', 100, 'burnin', 100, 'chains', 2, 'particles', 40);
%     ariw_summary (fit);
%
%   See also ariw_summary, ariw_simulate, ariw_read_csv, ariw_rhat_ess, ariw_irf, ariw_plot_paths.
function fit = ariw_estimate (Y, varargin)
  if (nargin < 1)
    usage_error ('ariw_estimate');
  end
  me = 'ariw_estimate';
  [o, chain_ids] = estimate_options (me, varargin);
  data = estimate_data (me, Y, o);
  model = build_model (me, data, o);
  t0 = tic ();
  [chains, opts, locks] = run_chains (me, model, o, chain_ids);   % locks held until this call ends
  stages = o.draws;
  rule = o.draws_auto;
  while (~isempty (rule) && all (cellfun (@(c) c.done, chains)) && o.draws < rule.max)
    [short, why] = draws_short (chains, rule);
    if (~short)
      break;
    end
    o.draws = min (o.draws + rule.step, rule.max);
    o.max_sweeps = o.max_sweeps - max (cellfun (@(c) c.ran, chains));
    if (o.max_sweeps < 1)
      % this call's sweeps are spent: the next call continues from the checkpoint
      chains = cellfun (@(c) setfield (c, 'done', false), chains, 'UniformOutput', false);
      break;
    end
    if (~o.quiet)
      fprintf ('%s: draws ''auto'': %s after %d draws per chain; continuing every chain to %d\n', ...
               me, why, stages(end), o.draws);
    end
    chains = run_chains (me, model, o, chain_ids, chains);
    stages(end+1) = o.draws;
  end
  opts.draws = o.draws;
  opts.draws_stages = stages;
  fit = estimate_fit (me, chains, model, opts, o, chain_ids, t0);
end

%!shared p, Y, small
%! p = struct ("A", diag ([0.95 0.93]), "C", [0.06 0.01; 0.01 0.08], "nu", 15, "mu", [0.5; 0.2], ...
%!             "PHI", [0.5 0; 0.1 0.3], "B", [0.1 0; 0 -0.1], "V0inv", 12 * [1 0.2; 0.2 1.2], "nu0", 15);
%! Y = ariw_simulate (p, 40, 3);
%! small = {"draws", 6, "burnin", 4, "chains", 3, "particles", 10, "quiet", true};

%!test
%! ## The same seed gives the same draws; another seed other draws; the
%! ## chains of one run differ from each other.
%! f1 = ariw_estimate (Y, small{:}, "parallel", false);
%! f2 = ariw_estimate (Y, small{:}, "parallel", false);
%! assert (isequal (f1.draws, f2.draws) && isequal (f1.sigma_quantiles, f2.sigma_quantiles));
%! f3 = ariw_estimate (Y, small{:}, "parallel", false, "seed", 2);
%! assert (! isequal (f1.param_draws, f3.param_draws));
%! assert (! isequal (f1.param_draws(f1.chain == 1,:), f1.param_draws(f1.chain == 2,:)));
%! ## chain c depends on [seed, c] only: a run with fewer chains repeats them
%! f4 = ariw_estimate (Y, small{:}, "parallel", false, "chains", 2);
%! assert (isequal (f4.draws, f1.draws(f1.chain <= 2)));
%! ## the fit's shapes
%! T = rows (Y) - 1; D = 18;
%! assert (size (f1.draws), [D 1]); assert (f1.chain', kron (1:3, ones (1, 6)));
%! assert (size (f1.sigma_quantiles), [2 2 T 3]); assert (size (f1.corr_quantiles), [2 2 T 3]);
%! assert (size (f1.logvar_quantiles), [2 T 3]); assert (size (f1.sigma_mean), [2 2 T]);
%! assert (size (f1.neff_mean), [T 1]); assert (size (f1.rhat), [16 1]);
%! assert (f1.y, Y(2:end,:)); assert (f1.x, Y(1:end-1,:)); assert (f1.complete);
%! assert (all (f1.sigma_quantiles(:,:,:,1)(:) <= f1.sigma_quantiles(:,:,:,3)(:)));
%! assert (all (abs (f1.corr_quantiles(:)) <= 1 + 1e-12));

%!test
%! ## Chains in parallel processes give the draws of the serial run, bit for
%! ## bit, with every sampler; the samplers differ.
%! assert (! isempty (pkg ("list", "parallel")), "the parallel package (octave-parallel) is needed");
%! got = {};
%! for s = {{"pmmh"}, {"gibbs"}, {"nuts", "coefficients", "gibbs"}, {"pg"}, {"nuts"}}
%!   f1 = ariw_estimate (Y, small{:}, "parallel", false, "sampler", s{1}{:});
%!   f2 = ariw_estimate (Y, small{:}, "parallel", true, "workers", 2, "sampler", s{1}{:});
%!   assert (isequal (f1.draws, f2.draws) && isequal (f1.sigma_quantiles, f2.sigma_quantiles)
%!           && isequal (f1.neff_mean, f2.neff_mean) && isequal (f1.acceptance, f2.acceptance), s{1}{end});
%!   assert (f1.sampler, s{1}{1});
%!   got{end+1} = f1.param_draws;
%! endfor
%! for i = 1:numel (got)
%!   for j = i+1:numel (got)
%!     assert (! isequal (got{i}, got{j}));
%!   endfor
%! endfor

%!test
%! ## draws 'auto' runs 1000 draws per chain, then continues every chain by
%! ## 500 while some parameter has bulk ESS < 400 or R-hat > 1.01: it stops
%! ## at the first length that meets both, and its draws are those of a run
%! ## of that length, bit for bit, whether the chains continue in memory, in
%! ## parallel processes, from checkpoints or over calls split by max_sweeps.
%! run = {"burnin", 50, "seed", 2, "quiet", true, "max_depth", 3, "chains", 2};
%! fa = ariw_estimate (Y, run{:}, "parallel", false);
%! D = fa.options.draws;
%! assert (D > 1000 && D < 3000 && isequal (fa.options.draws_stages, 1000:500:D));
%! assert (min (fa.ess_bulk) >= 400 && max (fa.rhat) <= 1.01);
%! assert (! isempty (strfind (evalc ("ariw_summary (fa)"), "draws 'auto' continued the chains: 1000 -> 1500")));
%! fd = ariw_estimate (Y, run{:}, "parallel", false, "draws", D);
%! same = @(f) isequal (f.draws, fa.draws) && isequal (f.sigma_quantiles, fa.sigma_quantiles) ...
%!             && isequal (f.diagnostics, fa.diagnostics);
%! assert (same (fd) && isequal (fd.options.draws_stages, D));
%! fs = ariw_estimate (Y, run{:}, "parallel", false, "draws", D - 500);
%! assert (min (fs.ess_bulk) < 400 || max (fs.rhat) > 1.01);   # the stage before falls short
%! assert (same (ariw_estimate (Y, run{:}, "parallel", true, "workers", 2)));
%! d = tempname (); mkdir (d);
%! unwind_protect
%!   assert (same (ariw_estimate (Y, run{:}, "parallel", false, "checkpoint", fullfile (d, "a"))));
%!   calls = 0; f = struct ("complete", false);
%!   while (! f.complete)
%!     f = ariw_estimate (Y, run{:}, "parallel", false, "checkpoint", fullfile (d, "b"), "max_sweeps", 400);
%!     calls++;
%!   endwhile
%!   assert (same (f) && calls == ceil ((50 + D) / 400));
%!   ## chain_ids and 'pg' run the first stage only: the rule needs every chain
%!   f = ariw_estimate (Y, run{:}, "chain_ids", 2, "chain_file", fullfile (d, "c.mat"));
%!   assert (f.options.draws == 1000 && isequal (f.draws, fs.draws(fs.chain == 2)(1:1000)));
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local"); rmdir (d, "s");
%! end_unwind_protect

%!test
%! ## A finished run of a block sampler continues from its checkpoint when
%! ## more draws are asked: its draws are those of the longer run from the
%! ## start, and the shorter run's draws are their beginning.
%! d = tempname (); mkdir (d); ck = fullfile (d, "run");
%! unwind_protect
%!   for s = {"pmmh", "gibbs", "nuts"}
%!     f6 = ariw_estimate (Y, small{:}, "parallel", false, "sampler", s{1}, "checkpoint", [ck s{1}]);
%!     f9 = ariw_estimate (Y, small{:}, "parallel", false, "sampler", s{1}, "checkpoint", [ck s{1}], "draws", 9);
%!     g9 = ariw_estimate (Y, small{:}, "parallel", false, "sampler", s{1}, "draws", 9);
%!     assert (isequal (f9.draws, g9.draws) && isequal (f9.sigma_quantiles, g9.sigma_quantiles), s{1});
%!     assert (isequal (f6.draws, g9.draws(ismember (g9.chain, 1:3) & repmat ((1:9)' <= 6, 3, 1))), s{1});
%!   endfor
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local"); rmdir (d, "s");
%! end_unwind_protect

%!test
%! ## A run stopped after 5 sweeps and resumed from its checkpoint (once
%! ## serially, once in parallel) equals the uninterrupted run; a finished
%! ## checkpoint is read back; another run's checkpoint is refused.
%! d = tempname (); mkdir (d); ck = fullfile (d, "run");
%! unwind_protect
%!   f0 = ariw_estimate (Y, small{:}, "parallel", false);
%!   fa = ariw_estimate (Y, small{:}, "parallel", false, "checkpoint", ck, "checkpoint_every", 2, "max_sweeps", 5);
%!   assert (! fa.complete); assert (fa.sweeps_done', [5 5 5]);
%!   fb = ariw_estimate (Y, small{:}, "parallel", true, "workers", 2, "checkpoint", ck, "checkpoint_every", 2);
%!   assert (fb.complete);
%!   assert (isequal (f0.draws, fb.draws) && isequal (f0.sigma_quantiles, fb.sigma_quantiles)
%!           && isequal (f0.acceptance, fb.acceptance) && isequal (f0.neff_mean, fb.neff_mean));
%!   ## nuts, stopped inside its warm-up (step size, metric and windows in the checkpoint)
%!   g = {"parallel", false, "sampler", "nuts", "coefficients", "gibbs"};
%!   g0 = ariw_estimate (Y, small{:}, g{:});
%!   ga = ariw_estimate (Y, small{:}, g{:}, "checkpoint", [ck "n"], "max_sweeps", 3);
%!   assert (! ga.complete);
%!   gb = ariw_estimate (Y, small{:}, g{:}, "checkpoint", [ck "n"]);
%!   assert (isequal (g0.draws, gb.draws) && isequal (g0.diagnostics, gb.diagnostics));
%!   ## the same with the coefficients inside the trajectory (nuts's
%!   ## default); the other variant's checkpoint is refused
%!   j = {"parallel", false, "sampler", "nuts"};
%!   h0 = ariw_estimate (Y, small{:}, j{:});
%!   assert (! isequal (h0.draws, g0.draws));
%!   ha = ariw_estimate (Y, small{:}, j{:}, "checkpoint", [ck "j"], "max_sweeps", 3);
%!   assert (! ha.complete);
%!   hb = ariw_estimate (Y, small{:}, j{:}, "checkpoint", [ck "j"]);
%!   assert (isequal (h0.draws, hb.draws) && isequal (h0.diagnostics, hb.diagnostics));
%!   try
%!     ariw_estimate (Y, small{:}, j{:}, "checkpoint", [ck "n"]);
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "ariw:checkpointMismatch");
%!   end_try_catch
%!   fc = ariw_estimate (Y, small{:}, "parallel", false, "checkpoint", ck);
%!   assert (isequal (f0.draws, fc.draws));
%!   try
%!     ariw_estimate (Y, small{:}, "parallel", false, "checkpoint", ck, "seed", 5);
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "ariw:checkpointMismatch");
%!   end_try_catch
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local"); rmdir (d, "s");
%! end_unwind_protect

%!test
%! ## Relative checkpoint and chain-file names mean the caller's folder, in
%! ## parallel and serially alike: a parallel run stopped early in a sub-folder
%! ## is resumed serially from the same files; nothing is written in the
%! ## toolbox folder and no temporary folder is left.
%! d = tempname (); mkdir (d); mkdir (fullfile (d, "rel ck"));
%! tb = fileparts (which ("ariw_estimate"));
%! before = {dir(tb).name, dir(fullfile (tb, "private")).name};
%! here = pwd (); tmp = getenv ("TMPDIR"); td = tempname (); mkdir (td);
%! unwind_protect
%!   cd (d); setenv ("TMPDIR", td);
%!   f0 = ariw_estimate (Y, small{:}, "parallel", false);
%!   evalc (["fa = ariw_estimate (Y, small{:}, 'quiet', false, 'parallel', true, 'workers', 2, ", ...
%!           "'checkpoint', 'rel ck/run', 'checkpoint_every', 2, 'max_sweeps', 5);"]);
%!   assert ({dir(td).name}, {".", ".."});   # the progress folder is gone
%!   assert (! fa.complete);
%!   assert (sort ({dir("rel ck").name}), {".", "..", "run.chain1.mat", "run.chain2.mat", "run.chain3.mat"});
%!   fb = ariw_estimate (Y, small{:}, "parallel", false, "checkpoint", "rel ck/run");
%!   assert (isequal (f0.draws, fb.draws) && isequal (f0.sigma_quantiles, fb.sigma_quantiles));
%!   ariw_estimate (Y, small{:}, "parallel", true, "workers", 2, "chain_ids", [1 3], "chain_file", "c13.mat");
%!   assert (exist (fullfile (d, "c13.mat"), "file") == 2);
%! unwind_protect_cleanup
%!   cd (here); setenv ("TMPDIR", tmp);
%!   confirm_recursive_rmdir (false, "local"); rmdir (d, "s"); rmdir (td, "s");
%! end_unwind_protect
%! assert ({dir(tb).name, dir(fullfile (tb, "private")).name}, before);

%!test
%! ## A checkpoint with one flipped bit, one holding another chain, and one
%! ## another live run holds are refused, each naming the file.
%! d = tempname (); mkdir (d); ck = fullfile (d, "run");
%! unwind_protect
%!   ariw_estimate (Y, small{:}, "parallel", false, "checkpoint", ck, "max_sweeps", 3);
%!   f1 = [ck ".chain1.mat"];
%!   fid = fopen (f1, "r"); b = fread (fid, Inf, "uint8"); fclose (fid);
%!   b(end - 40) = bitxor (b(end - 40), 16);
%!   fid = fopen (f1, "w"); fwrite (fid, b); fclose (fid);
%!   copyfile ([ck ".chain2.mat"], [ck ".chain3.mat"]);
%!   fid = fopen ([ck ".chain2.mat.lock"], "w"); fprintf (fid, "%s %d\n", gethostname (), getppid ()); fclose (fid);
%!   cases = {1, "ariw:corruptFile", "chain1.mat is refused: its content does not match its checksum";
%!            3, "ariw:checkpointMismatch", "chain3.mat holds chain 2, not chain 3";
%!            [1 2 3], "ariw:checkpointBusy", sprintf("another run (process %d on", getppid ())};
%!   for k = 1:rows (cases)
%!     try
%!       ariw_estimate (Y, small{:}, "parallel", false, "checkpoint", ck, "chain_ids", cases{k,1}, ...
%!                      "chain_file", fullfile (d, "c.mat"));
%!       error ("no error");
%!     catch err
%!       assert (err.identifier, cases{k,2});
%!       assert (! isempty (strfind (err.message, cases{k,3})), err.message);
%!     end_try_catch
%!   endfor
%!   assert (! exist (fullfile (d, "c.mat"), "file"));
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local"); rmdir (d, "s");
%! end_unwind_protect

%!test
%! ## A CSV file with a header: names and dates come from it.
%! f = [tempname() ".csv"]; fid = fopen (f, "w");
%! fprintf (fid, "year,quarter,a,b\n");
%! fprintf (fid, "%d,%d,%.6f,%.6f\n", [floor(1990 + (0:39) / 4); mod(0:39, 4) + 1; Y(1:40,:)']);
%! fclose (fid);
%! unwind_protect
%!   fit = ariw_estimate (f, small{:}, "chains", 1);
%!   assert (fit.names, {"a", "b"});
%!   assert (fit.dates(1), 1990.25); assert (rows (fit.y), 39);
%! unwind_protect_cleanup
%!   unlink (f);
%! end_unwind_protect

%!test
%! ## A third series that is the difference of the first two up to rounding
%! ## makes the residual covariance nearly singular: every chain still starts
%! ## in the support and runs, with a warning naming the series.
%! Y3 = [Y, round(100 * (Y(:,1) - Y(:,2))) / 100];
%! lastwarn ("");
%! fit = ariw_estimate (Y3, small{:}, "parallel", false, "names", {"rate", "infl", "real"});
%! [msg, id] = lastwarn ();
%! assert (id, "ariw:nearlyCollinear");
%! assert (! isempty (strfind (msg, "series rate, infl, real are nearly collinear")), msg);
%! assert (all (arrayfun (@(d) all (eig (d.C) > 0), fit.draws)));
%! ## series that are not collinear give no warning
%! lastwarn ("");
%! ariw_estimate (Y, small{:}, "chains", 1);
%! assert (lastwarn (), "");

%!test
%! ## Data the model cannot describe: a constant series, and series of which
%! ## one is exactly a linear combination of the others (the lags are then
%! ## collinear too), with and without rounding in the combination.
%! cases = {[Y, 2.5 * ones(rows (Y), 1)], "ariw:constantSeries", "series y3 is constant";
%!          [Y, Y(:,1) + Y(:,2)], "ariw:collinearSeries", "series y1, y2, y3 are collinear";
%!          [Y, Y(:,1) / 3], "ariw:collinearSeries", "series y1, y3 are collinear";
%!          [Y(:,1), Y(:,1) * 2], "ariw:collinearSeries", "series y1, y2 are collinear";
%!          [Y, 0.5 * (1:rows (Y))'], "ariw:collinearSeries", "series y3 is predicted exactly by the lags";
%!          {Y(:,1), "lags", 0, "exogenous", Y(:,1)}, "ariw:collinearSeries", "series y1 is predicted exactly";
%!          {[Y(:,1), ones(rows (Y), 1)], "lags", 0}, "ariw:constantSeries", "series y2 is constant: it has"};
%! cases(1:end-2,1) = cellfun (@(y) {y}, cases(1:end-2,1), "UniformOutput", false);
%! for c = 1:rows (cases)
%!   try
%!     ariw_estimate (cases{c,1}{:}, small{:}, "chains", 1);
%!     error ("test:noError", "no error");
%!   catch err
%!     assert (err.identifier, cases{c,2});
%!     assert (! isempty (strfind (err.message, cases{c,3})), err.message);
%!   end_try_catch
%! endfor

%!test
%! ## Each kind of mistake has its identifier; the message starts with the
%! ## function and names the argument.
%! cases = {{Y, "lag", 2}, "ariw:badOption", "unknown option 'lag'";
%!          {Y, "lags"}, "ariw:badOption", "name, value pairs";
%!          {Y, "prior", struct("nu", 3)}, "ariw:badOption", "unknown prior setting 'nu'";
%!          {{1, 2}}, "ariw:badType", "Y must be a real T-by-n matrix";
%!          {Y, "checkpoint", 3}, "ariw:badType", "checkpoint must be a file prefix";
%!          {Y, "prior", 1}, "ariw:badType", "prior must be a struct";
%!          {Y, "names", 3}, "ariw:badType", "names must be a cellstr";
%!          {zeros(0, 2)}, "ariw:badShape", "Y must be a real T-by-n matrix";
%!          {Y, "names", {"a"}}, "ariw:badShape", "names must be a cellstr of 2 series names; it has 1";
%!          {Y, "exogenous", (1:rows (Y))', "exogenous_names", {"a", "b"}}, "ariw:badShape", "exogenous_names must be a cellstr of 1 names";
%!          {Y, "lags", 1.5}, "ariw:badValue", "lags must be a whole number >= 0";
%!          {Y, "seed", -1}, "ariw:badValue", "seed must be a whole number";
%!          {Y, "draws", "long"}, "ariw:badValue", "draws must be a whole number >= 1 or 'auto'";
%!          {Y, "draws", 0}, "ariw:badValue", "draws must be a whole number >= 1 or 'auto'";
%!          {Y, "sampler", "hmc"}, "ariw:badValue", "sampler must be 'pmmh', 'gibbs', 'nuts' or 'pg'";
%!          {Y, "sampler", "nuts", "max_depth", 0}, "ariw:badValue", "max_depth must be a whole number in 1..20";
%!          {Y, "max_depth", 2.5}, "ariw:badValue", "max_depth must be a whole number in 1..20";
%!          {Y, "sampler", "nuts", "coefficients", "both"}, "ariw:badValue", "coefficients must be 'gibbs' or 'joint'";
%!          {Y, "sampler", "nuts", "coefficients", 1}, "ariw:badValue", "coefficients must be 'gibbs' or 'joint'";
%!          {Y, "sampler", "pmmh", "coefficients", "joint"}, "ariw:badValue", "coefficients 'joint' needs sampler 'nuts'";
%!          {Y, "sampler", "gibbs", "coefficients", "joint"}, "ariw:badValue", "coefficients 'joint' needs sampler 'nuts'";
%!          {Y, "sampler", "nuts", "adapt_delta", 1}, "ariw:badValue", "adapt_delta must be a number in (0, 1)";
%!          {Y, "adapt_delta", "high"}, "ariw:badValue", "adapt_delta must be a number in (0, 1)";
%!          {Y, "prior", struct("C_mean", -eye (2))}, "ariw:notPosDef", "prior.C_mean is not symmetric positive definite"};
%! for c = 1:rows (cases)
%!   try
%!     ariw_estimate (cases{c,1}{:});
%!     error ("test:noError", "no error");
%!   catch err
%!     assert (err.identifier, cases{c,2});
%!     assert (strncmp (err.message, "ariw_estimate: ", 15), err.message);
%!     assert (! isempty (strfind (err.message, cases{c,3})), err.message);
%!   end_try_catch
%! endfor

%!error <Y has NaN or Inf in rows 3, 7> ariw_estimate (setfield (struct ("y", Y), "y", [Y(1:2,:); NaN 1; Y(4:6,:); Inf 0; Y(8:end,:)]).y)
%!error <Y has NaN or Inf in row 3: missing observations> ariw_estimate ([Y(1:2,:); NaN 1; Y(4:end,:)])
%!error <Y has 7 rows; with lags = 1, 2 series and 0 exogenous columns at least 8 rows are needed> ariw_estimate (Y(1:7,:))
%!error <unknown option 'lag'> ariw_estimate (Y, "lag", 2)
%!error <lags must be a whole number> ariw_estimate (Y, "lags", 1.5)
%!error <unknown prior setting 'nu'> ariw_estimate (Y, "prior", struct ("nu", 3))
%!error <prior.C_mean must be a finite 2-by-2> ariw_estimate (Y, "prior", struct ("C_mean", 1))
%!error <exogenous must have one row per row of Y> ariw_estimate (Y, "exogenous", ones (5, 1))
%!error <max_sweeps needs a checkpoint> ariw_estimate (Y, "max_sweeps", 3)
%!error <path_steps must be a whole number> ariw_estimate (Y, "path_steps", -1)
%!error <column 'b' is not numeric> f = [tempname() ".csv"]; fid = fopen (f, "w"); fprintf (fid, "a,b\n1,2\n3,x\n"); fclose (fid); unwind_protect, ariw_estimate (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <chain_ids must be distinct whole numbers in 1..chains = 1..3> ariw_estimate (Y, small{:}, "chain_ids", 4)
%!error <chain_ids must be distinct whole numbers> ariw_estimate (Y, small{:}, "chain_ids", [2 2])
%!error <chain_file must be a file name> ariw_estimate (Y, small{:}, "chain_ids", 1, "chain_file", 3)
