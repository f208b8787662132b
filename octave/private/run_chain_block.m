% chain = run_chain_block (fname, model, opts, c, report, from)
% Runs chain C with one of the estimator plug-in's samplers (opts.sampler
% 'pmmh', 'gibbs' or 'nuts'): calls estimate_block for blocks of iterations, each
% about a second long, and between blocks reports progress (REPORT, as in
% run_chain) and saves the checkpoint. Every variate comes from the
% plug-in's counter-based streams keyed by (opts.seed, c), so the draws do not
% depend on the blocks, the process or a resume. A checkpoint of a finished
% chain is read back; a larger opts.draws continues it. The result has the
% fields assemble_fit reads (draws, paths, accepted, neff_sum, seconds, k,
% done), the iterations run in this call (ran) and the sampler's own diagnostics (info: one column per iteration of
% accepted fraction, log likelihood estimate or path density, smallest
% filter ESS, numerical failures, log proposal scale, accepted fraction of
% the path-conditioned moves, whether the filter-based moves are still on,
% accepted fraction of the innovation-held moves; for 'nuts' ten rows:
% accept statistic, log density, tree depth, failures, log step size,
% accepted path-conditioned, divergent, accepted innovation-held, leapfrog
% steps, energy). chain.resume (without a checkpoint) is the chain's
% record without its paths: FROM, that record with the paths put back,
% continues the chain to a larger opts.draws in memory.
function chain = run_chain_block (fname, model, opts, c, report, from)
  n = model.n; T = model.T; p = model.p; k = 1 + p + n;
  total = opts.burnin + opts.draws * opts.thin;
  pr = model.prior;
  prior = [pr.coef_mean(:); pr.coef_sd(:); pr.A_beta(:); pr.C_dof; pr.C_mean(:); pr.nu_gamma(:); ...
           pr.V0inv(:); pr.nu0];
  G0 = [model.ols.G(:, 1:1+p), zeros(n)];  % least squares, B = 0
  start = [G0(:); model.ols.S(:)];
  kind = find (strcmp (opts.sampler, {'pmmh', 'gibbs', 'nuts'}));
  joint = kind == 3 && isfield (opts, 'coefficients') && strcmp (opts.coefficients, 'joint');
  dense = kind == 3 && isfield (opts, 'metric') && strcmp (opts.metric, 'dense');
  % acceptance rates (for nuts the accept statistic) the warm-up aims at
  target = [0.15, 0.234, 0.8, 0.8, 0.8, 0.8];
  rows = 8;
  % [filter-based, path-conditioned] proposals per iteration
  if (kind == 1)
    steps = [opts.steps, opts.path_steps];
  elseif (kind == 2)
    steps = [0, opts.steps];
  else
    % nuts: the maximum tree depth in place of the filter-based proposals
    steps = [opts.max_depth, opts.path_steps];
    target(3:6) = opts.adapt_delta;
    rows = 10;
    if (joint)
      kind = 4;   % nuts with the coefficients inside its position
    end
    if (dense)
      kind = kind + 2;   % 5, 6: the same with a dense metric on the parameters
    end
  end
  file = '';
  if (~isempty (opts.checkpoint))
    file = checkpoint_file (opts.checkpoint, c);
  end
  fingerprint = [model.fingerprint_extendable, '/', opts.sampler];
  if (joint)
    fingerprint = [fingerprint, '/joint'];
  end
  if (dense)
    fingerprint = [fingerprint, '/dense'];
  end
  if (nargin > 5 && ~isempty (from))
    ck = from;
  elseif (~isempty (file) && exist (file, 'file'))
    ck = checkpoint_load (fname, file, fingerprint, c);
  else
    ck = struct ('fingerprint', fingerprint, 'chain', c, 'state', [], 'draws', zeros (n + n*n + 1 + n*k, 0), ...
                 'paths', zeros (n, n, T, 0), 'info', zeros (rows, 0), 'ess', zeros (T, 2), 'seconds', 0);
  end
  k_done = iterations_done (ck.state);
  block = 10;                            % grows towards about a second per call
  ran = 0; since_save = 0;
  t0 = tic (); sec0 = ck.seconds;
  while (k_done < total && ran < opts.max_sweeps)
    m = min ([block, total - k_done, opts.max_sweeps - ran]);
    settings = [kind; opts.particles; opts.burnin; total; opts.thin; numel(opts.seed); c; ...
                steps(1); target(kind); m; 1; steps(2); opts.innovation_steps; opts.seed(:)];
    tb = tic ();
    [ck.state, d, P, info, ck.ess] = estimate_block (model.y, model.x, prior, start, settings, ck.state);
    el = toc (tb);
    ck.draws = [ck.draws, d]; ck.paths = cat (4, ck.paths, P); ck.info = [ck.info, info];
    k_done = k_done + m; ran = ran + m; since_save = since_save + m;
    ck.seconds = sec0 + toc (t0);
    if (el < 0.5)
      block = min (2 * block, 100000);
    elseif (el > 2)
      block = max (1, floor (block / 2));
    end
    if (~isempty (report))
      kept = max (k_done - opts.burnin, 0);
      if (kept > 0)
        acc = mean (ck.info(1, opts.burnin+1:end));
        ess = mean (ck.ess(:,1)) / kept;
      else
        acc = mean (ck.info(1,:));
        ess = mean (ck.ess(:,2)) / k_done;
      end
      if (kind >= 3)
        ess = NaN;   % no filter: the progress line shows the accept statistic alone
      end
      report (c, k_done, total, [acc acc acc], ess, ck.seconds);
    end
    if (~isempty (file) && (since_save >= opts.checkpoint_every || k_done == total || ran == opts.max_sweeps))
      checkpoint_save (fname, file, ck);
      since_save = 0;
    end
  end
  chain = block_result (ck, model, opts, k_done, total);
  chain.ran = ran;
end

function k = iterations_done (state)
  if (isempty (state))
    k = 0;
  else
    k = state(1);
  end
end

% The fields of a run_chain result, from the plug-in's draw vectors
% [a; vec C; nu; vec G].
function chain = block_result (ck, model, opts, k_done, total)
  n = model.n; p = model.p; D = size (ck.draws, 2);
  chain.chain = ck.chain;       % its own number, checked against its label in chain files
  chain.k = k_done; chain.done = (k_done >= total);   % a checkpoint may hold a longer run
  chain.seconds = ck.seconds;
  if (~chain.done)
    return;
  end
  % Only the draws this run asks for: a checkpoint may hold a longer run.
  D = min (D, opts.draws);
  proto = struct ('A', [], 'C', [], 'nu', [], 'mu', [], 'PHI', [], 'B', [], 'V0inv', model.prior.V0inv, ...
                  'nu0', model.prior.nu0);
  draws = repmat (proto, D, 1);
  for j = 1:D
    v = ck.draws(:, j);
    draws(j).A = diag (v(1:n));
    draws(j).C = reshape (v(n+1:n+n*n), n, n);
    draws(j).nu = v(n+n*n+1);
    G = reshape (v(n+n*n+2:end), n, []);
    draws(j).mu = G(:,1); draws(j).PHI = G(:,2:1+p); draws(j).B = G(:,2+p:end);
  end
  chain.draws = draws;
  chain.paths = ck.paths(:,:,:,1:D);
  kept = D * opts.thin;
  keep = opts.burnin + (1:kept);
  acc = sum (ck.info(1, keep));
  chain.accepted = [acc acc acc];
  chain.neff_sum = ck.ess(:,1) * kept / max (size (ck.info, 2) - opts.burnin, 1);
  chain.info = ck.info(:, 1:opts.burnin + kept);
  if (isempty (opts.checkpoint))
    % with a checkpoint the file is what a continuation reads
    chain.resume = ck;
    chain.resume.paths = [];
  end
end

%!function check_calibration (prior, n, T, R, sampler, seed, every, extra, with_B)
%! ## Simulation-based calibration (ariw_calibration): the rank of each true
%! ## value among 19 thinned draws (every EVERY-th of 19 EVERY kept draws,
%! ## after a burn-in of 150) is uniform on 0..19 when the sampler targets the
%! ## posterior. Ranks in 5 bins, chi-square with 4 degrees of freedom below
%! ## its 0.9999 quantile (23.5) for each of a_i, C_ij, nu, mu_i and
%! ## log Sigma_T(1,1), and with WITH_B of B_ii. The lag coefficients' prior
%! ## is scaled by 0.3 to keep the simulated levels stationary.
%! if (nargin < 9)
%!   with_B = false;
%! endif
%! prior.coef_mean(:, 2:1+n) *= 0.3; prior.coef_sd(:, 2:1+n) *= 0.3;
%! r = ariw_calibration (prior, n, T, R, "seed", seed, "thin", every, "sampler", sampler, "particles", 20,
%!                       "quiet", true, extra{:});
%! names = [arrayfun(@(i) sprintf ("A(%d,%d)", i, i), 1:n, "UniformOutput", false), ...
%!          r.names(strncmp (r.names, "C(", 2))', {"nu"}, arrayfun(@(i) sprintf ("mu(%d)", i), 1:n, "UniformOutput", false), ...
%!          {"logvar(1,T)"}];
%! if (with_B)
%!   names = [names, arrayfun(@(i) sprintf ("B(%d,%d)", i, i), 1:n, "UniformOutput", false)];
%! endif
%! pick = cellfun (@(s) find (strcmp (r.names, s)), names);
%! assert (numel (pick) == 2 * n + n * (n + 1) / 2 + 2 + with_B * n);
%! assert (all (r.chi2(pick) < 23.5), sprintf ("chi-square per quantity %s, counts %s", mat2str (r.chi2(pick), 3),
%!                                             mat2str (r.counts(:,pick))));

%!test
%! ## Calibration at n = 1, T = 12, particle marginal Metropolis-Hastings.
%! prior = struct ("coef_mean", [0.2 0.3 -0.1], "coef_sd", [0.5 0.3 0.3], "A_beta", [3 2],
%!                 "C_dof", 6, "C_mean", 0.5, "nu_gamma", [4 1.5], "nu0", 6, "V0inv", 2);
%! check_calibration (prior, 1, 12, 150, "pmmh", 31, 10, {});

%!test
%! ## Calibration at n = 2, T = 12: the matrix steps (the filter's transition
%! ## and its conjugate update, the coordinates of C and their Jacobian, the
%! ## coefficients' Kronecker system).
%! prior = struct ("coef_mean", [0.2 0.3 0.1 -0.1 0; -0.1 0 0.2 0 0.05],
%!                 "coef_sd", [0.5 0.3 0.3 0.2 0.2; 0.5 0.3 0.3 0.2 0.2], "A_beta", [3 2],
%!                 "C_dof", 7, "C_mean", [0.5 0.1; 0.1 0.4], "nu_gamma", [4 1.5], "nu0", 7, "V0inv", [2 0.3; 0.3 1.5]);
%! check_calibration (prior, 2, 12, 150, "pmmh", 41, 10, {});

%!test
%! ## The C++ particle Gibbs sampler, n = 2: it mixes more slowly (its
%! ## proposals condition on the path), so with 20 proposals per iteration
%! ## and every 40th draw.
%! prior = struct ("coef_mean", [0.2 0.3 0.1 -0.1 0; -0.1 0 0.2 0 0.05],
%!                 "coef_sd", [0.5 0.3 0.3 0.2 0.2; 0.5 0.3 0.3 0.2 0.2], "A_beta", [3 2],
%!                 "C_dof", 7, "C_mean", [0.5 0.1; 0.1 0.4], "nu_gamma", [4 1.5], "nu0", 7, "V0inv", [2 0.3; 0.3 1.5]);
%! check_calibration (prior, 2, 12, 150, "gibbs", 51, 40, {"steps", 20});

%!test
%! ## NUTS on the position (parameters and the path's Bartlett innovations)
%! ## given the coefficients, n = 2, T = 12: every 5th draw.
%! prior = struct ("coef_mean", [0.2 0.3 0.1 -0.1 0; -0.1 0 0.2 0 0.05],
%!                 "coef_sd", [0.5 0.3 0.3 0.2 0.2; 0.5 0.3 0.3 0.2 0.2], "A_beta", [3 2],
%!                 "C_dof", 7, "C_mean", [0.5 0.1; 0.1 0.4], "nu_gamma", [4 1.5], "nu0", 7, "V0inv", [2 0.3; 0.3 1.5]);
%! check_calibration (prior, 2, 12, 200, "nuts", 61, 5, {"coefficients", "gibbs"});

%!test
%! ## NUTS with the coefficients inside the trajectory (G, parameters and
%! ## the path's innovations jointly), n = 2, T = 12: every 8th draw; the
%! ## ranks of B_ii too, the coefficients this variant moves with the path.
%! prior = struct ("coef_mean", [0.2 0.3 0.1 -0.1 0; -0.1 0 0.2 0 0.05],
%!                 "coef_sd", [0.5 0.3 0.3 0.2 0.2; 0.5 0.3 0.3 0.2 0.2], "A_beta", [3 2],
%!                 "C_dof", 7, "C_mean", [0.5 0.1; 0.1 0.4], "nu_gamma", [4 1.5], "nu0", 7, "V0inv", [2 0.3; 0.3 1.5]);
%! check_calibration (prior, 2, 12, 200, "nuts", 71, 8, {"coefficients", "joint"}, true);

%!test
%! ## The same at n = 1 (the scalar paths of the position's map and gradient).
%! prior = struct ("coef_mean", [0.2 0.3 -0.1], "coef_sd", [0.5 0.3 0.3], "A_beta", [3 2],
%!                 "C_dof", 6, "C_mean", 0.5, "nu_gamma", [4 1.5], "nu0", 6, "V0inv", 2);
%! check_calibration (prior, 1, 12, 200, "nuts", 81, 8, {"coefficients", "joint"}, true);

%!test
%! ## NUTS with the coefficients inside the trajectory and a dense metric on
%! ## the parameters and coefficients (the path's innovations diagonal),
%! ## learnt in the warm-up's windows; n = 2, T = 12, every 8th draw.
%! prior = struct ("coef_mean", [0.2 0.3 0.1 -0.1 0; -0.1 0 0.2 0 0.05],
%!                 "coef_sd", [0.5 0.3 0.3 0.2 0.2; 0.5 0.3 0.3 0.2 0.2], "A_beta", [3 2],
%!                 "C_dof", 7, "C_mean", [0.5 0.1; 0.1 0.4], "nu_gamma", [4 1.5], "nu0", 7, "V0inv", [2 0.3; 0.3 1.5]);
%! check_calibration (prior, 2, 12, 200, "nuts", 91, 8, {"coefficients", "joint", "metric", "dense"}, true);

%!test
%! ## With a dense metric, both coefficient variants: chains in parallel
%! ## give the serial draws; a run stopped inside the warm-up (after a window
%! ## has ended, so the learnt block is in the checkpoint) and resumed gives
%! ## the uninterrupted run, bit for bit; the draws differ from the diagonal
%! ## metric's; a checkpoint of the other metric is refused.
%! P = struct ("A", diag ([0.9 0.8]), "C", [0.1 0.02; 0.02 0.2], "nu", 15, "mu", [0.3; -0.1],
%!             "PHI", 0.4 * eye (2), "B", zeros (2), "V0inv", 4 * eye (2), "nu0", 6);
%! Y = ariw_simulate (P, 30, 5);
%! small = {"draws", 6, "burnin", 40, "chains", 2, "quiet", true, "sampler", "nuts"};
%! d = tempname (); mkdir (d); ck = fullfile (d, "run");
%! unwind_protect
%!   for c = {"joint", "gibbs"}
%!     o = [small, {"coefficients", c{1}}];
%!     f0 = ariw_estimate (Y, o{:}, "parallel", false, "metric", "dense");
%!     f1 = ariw_estimate (Y, o{:}, "parallel", true, "workers", 2, "metric", "dense");
%!     assert (isequal (f0.draws, f1.draws) && isequal (f0.diagnostics, f1.diagnostics), c{1});
%!     g0 = ariw_estimate (Y, o{:}, "parallel", false, "metric", "diag");
%!     assert (! isequal (f0.param_draws, g0.param_draws), c{1});
%!     fa = ariw_estimate (Y, o{:}, "parallel", false, "metric", "dense", "checkpoint", [ck c{1}],
%!                         "checkpoint_every", 5, "max_sweeps", 17);
%!     assert (! fa.complete);
%!     fb = ariw_estimate (Y, o{:}, "parallel", false, "metric", "dense", "checkpoint", [ck c{1}]);
%!     assert (isequal (f0.draws, fb.draws) && isequal (f0.diagnostics, fb.diagnostics), c{1});
%!     try
%!       ariw_estimate (Y, o{:}, "parallel", false, "metric", "diag", "checkpoint", [ck c{1}]);
%!       error ("no error");
%!     catch err
%!       assert (err.identifier, "ariw:checkpointMismatch");
%!     end_try_catch
%!   endfor
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local"); rmdir (d, "s");
%! end_unwind_protect
%! for b = {{{"metric", "full"}, "metric must be 'diag' or 'dense'"},
%!          {{"metric", 2}, "metric must be 'diag' or 'dense'"},
%!          {{"sampler", "pmmh", "metric", "dense"}, "metric 'dense' needs sampler 'nuts'"},
%!          {{"sampler", "pg", "metric", "dense"}, "metric 'dense' needs sampler 'nuts'"}}
%!   try
%!     ariw_estimate (Y, "quiet", true, b{1}{1}{:});
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "ariw:badValue");
%!     assert (! isempty (strfind (err.message, b{1}{2})), err.message);
%!   end_try_catch
%! endfor

%!test
%! ## The plug-in refuses a state of another metric (its length differs), and
%! ## a dense state whose block is not positive definite.
%! P = struct ("A", diag ([0.9 0.8]), "C", [0.1 0.02; 0.02 0.2], "nu", 15, "mu", [0.3; -0.1],
%!             "PHI", 0.4 * eye (2), "B", zeros (2), "V0inv", 4 * eye (2), "nu0", 6);
%! Y = ariw_simulate (P, 20, 5); y = Y(2:end,:); x = Y(1:end-1,:);
%! n = 2; k = 1 + n + n;
%! pr = struct ("coef_mean", zeros (n, k), "coef_sd", ones (n, k), "A_beta", [3 2], "C_dof", 6,
%!             "C_mean", [0.5 0.1; 0.1 0.4], "nu_gamma", [4 1.5], "V0inv", [2 0.3; 0.3 1.5], "nu0", 7);
%! prior = [pr.coef_mean(:); pr.coef_sd(:); pr.A_beta(:); pr.C_dof; pr.C_mean(:); pr.nu_gamma(:); pr.V0inv(:); pr.nu0];
%! T = rows (y);
%! G = [ones(T, 1), x] \ y;
%! G0 = [G', zeros(n)]; S0 = cov (y - [ones(T, 1), x] * G);
%! start = [G0(:); S0(:)];
%! settings = @(kind) [kind; 10; 30; 40; 1; 1; 1; 10; 0.8; 40; 0; 10; 10; 7];
%! [s4] = estimate_block (y, x, prior, start, settings (4), []);
%! [s6] = estimate_block (y, x, prior, start, settings (6), []);
%! B = n + n * (n + 1) / 2 + 1 + n * k;   # phi and G
%! assert (numel (s6) - numel (s4), 2 * B ^ 2);
%! bad = {{6, s4, "same data and sampler"}, {4, s6, "same data and sampler"}};
%! s6(end - 2 * B ^ 2 + 2) += 1;   # the block no longer symmetric
%! bad{end+1} = {6, s6, "symmetric positive definite"};
%! for b = bad
%!   try
%!     estimate_block (y, x, prior, start, settings (b{1}{1}), b{1}{2});
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "ariw:estimator:badInput");
%!     assert (! isempty (strfind (err.message, b{1}{3})), err.message);
%!   end_try_catch
%! endfor

%!test
%! ## A known target: with one observation the likelihood does not depend on
%! ## (A, C, nu) and the filter computes it exactly, so the filter-based moves
%! ## alone (no path-conditioned or innovation moves) sample the prior of
%! ## (A, C, nu). n = 2: means of a_i (Beta), C (Wishart), nu - n - 1 (Gamma)
%! ## and the variance of a_1, within 5 Monte-Carlo standard errors (batch means).
%! n = 2; k = 1 + n + n;
%! pr = struct ("coef_mean", zeros (n, k), "coef_sd", ones (n, k), "A_beta", [3 2], "C_dof", 6,
%!              "C_mean", [0.5 0.1; 0.1 0.4], "nu_gamma", [4 1.5], "V0inv", [2 0.3; 0.3 1.5], "nu0", 7);
%! prior = [pr.coef_mean(:); pr.coef_sd(:); pr.A_beta(:); pr.C_dof; pr.C_mean(:); pr.nu_gamma(:); pr.V0inv(:); pr.nu0];
%! start = [zeros(n * k, 1); [1; 0.2; 0.2; 1]];
%! M = 40000;
%! settings = [1; 10; 1000; 1000 + M; 1; 1; 1; 2; 0.3; 1000 + M; 0; 0; 0; 7];
%! [~, D] = estimate_block ([0.3 -0.2], [0.1 0.4], prior, start, settings, []);
%! a1 = D(1,:); a2 = D(2,:); C = D(3:6,:); nu = D(7,:);
%! g = [a1; a2; C([1 2 4],:); nu - n - 1; a1 .^ 2];
%! truth = [3/5; 3/5; 0.5; 0.1; 0.4; 6; 3 * 4 / (5 * 6)];   # E a^2 = a (a + 1) / ((a + b)(a + b + 1))
%! nb = 50; bm = squeeze (mean (reshape (g', M / nb, nb, []), 1));
%! z = (mean (g, 2) - truth) ./ (std (bm)' / sqrt (nb));
%! assert (all (abs (z) < 5), sprintf ("z = %s", mat2str (z', 3)));

%!test
%! ## The samplers agree on one small data set (n = 1, T = 40): posterior
%! ## means of a, C, nu and mu within 4 combined Monte-Carlo standard errors
%! ## (from the bulk ESS), and the share of one sampler's draws below the
%! ## other's 5 % and 95 % quantiles within 4 standard errors of 0.05 and 0.95.
%! P = struct ("A", 0.9, "C", 0.1, "nu", 12, "mu", 0.3, "PHI", 0.4, "B", 0, "V0inv", 4, "nu0", 6);
%! Y = ariw_simulate (P, 40, 11);
%! prior = struct ("coef_mean", [0 0 0], "coef_sd", [2 1 0.2], "A_beta", [2 1], "C_dof", 5, "C_mean", 0.2,
%!                 "nu_gamma", [3 5], "V0inv", 4, "nu0", 6);
%! run = @(s, N) ariw_estimate (Y, "prior", prior, "sampler", s, "particles", N, "draws", 1500, "burnin", 500,
%!                              "chains", 4, "quiet", true, "seed", 3);
%! f1 = run ("pmmh", 30); f2 = run ("pg", 40);
%! for q = find (ismember (f1.param_names, {"mu(1)", "A(1,1)", "C(1,1)", "nu"}))'
%!   d1 = f1.param_draws(:,q); d2 = f2.param_draws(:,q);
%!   se = sqrt (var (d1) / f1.ess_bulk(q) + var (d2) / f2.ess_bulk(q));
%!   assert (abs (mean (d1) - mean (d2)) < 4 * se, sprintf ("%s: %.4g against %.4g (se %.3g)", f1.param_names{q}, mean (d1), mean (d2), se));
%!   for lev = [0.05 0.95]
%!     share = mean (d2 < quantile (d1, lev));
%!     se_q = sqrt (lev * (1 - lev) * (1 / f1.ess_bulk(q) + 1 / f2.ess_bulk(q)));
%!     assert (abs (share - lev) < 4 * se_q, sprintf ("%s at %.2f: share %.3f (se %.3f)", f1.param_names{q}, lev, share, se_q));
%!   endfor
%! endfor
