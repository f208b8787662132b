% chain = run_chain_block (model, opts, c, report)
% Runs chain C with one of the estimator plug-in's samplers (opts.sampler
% 'pmmh' or 'gibbs'): calls estimate_block for blocks of iterations, each
% about a second long, and between blocks reports progress (REPORT, as in
% run_chain) and saves the checkpoint. Every variate comes from the
% plug-in's counter-based streams keyed by (opts.seed, c), so the draws do not
% depend on the blocks, the process or a resume. A checkpoint of a finished
% chain is read back; a larger opts.draws continues it. The result has the
% fields assemble_fit reads (draws, paths, accepted, neff_sum, seconds, k,
% done) and the sampler's own diagnostics (info: one column per iteration of
% accepted fraction, log likelihood estimate or path density, smallest
% filter ESS, numerical failures, log proposal scale).
function chain = run_chain_block (model, opts, c, report)
  n = model.n; T = model.T; p = model.p; k = 1 + p + n;
  total = opts.burnin + opts.draws * opts.thin;
  pr = model.prior;
  prior = [pr.coef_mean(:); pr.coef_sd(:); pr.A_beta(:); pr.C_dof; pr.C_mean(:); pr.nu_gamma(:); ...
           pr.V0inv(:); pr.nu0];
  G0 = [model.ols.G(:, 1:1+p), zeros(n)];  % least squares, B = 0
  start = [G0(:); model.ols.S(:)];
  kind = find (strcmp (opts.sampler, {'pmmh', 'gibbs'}));
  steps = [opts.steps, 1]; target = [0.15, 0.234];
  file = '';
  if (~isempty (opts.checkpoint))
    file = checkpoint_file (opts.checkpoint, c);
  end
  fingerprint = [model.fingerprint_extendable, '/', opts.sampler];
  if (~isempty (file) && exist (file, 'file'))
    ck = checkpoint_load (file, fingerprint, c);
  else
    ck = struct ('fingerprint', fingerprint, 'chain', c, 'state', [], 'draws', zeros (n + n*n + 1 + n*k, 0), ...
                 'paths', zeros (n, n, T, 0), 'info', zeros (5, 0), 'ess', zeros (T, 2), 'seconds', 0);
  end
  k_done = iterations_done (ck.state);
  block = 10;                            % grows towards about a second per call
  ran = 0; since_save = 0;
  t0 = tic (); sec0 = ck.seconds;
  while (k_done < total && ran < opts.max_sweeps)
    m = min ([block, total - k_done, opts.max_sweeps - ran]);
    settings = [kind; opts.particles; opts.burnin; total; opts.thin; numel(opts.seed); c; ...
                steps(kind); target(kind); m; 1; opts.seed(:)];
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
        report (c, k_done, total, [acc acc acc], mean (ck.ess(:,1)) / kept, ck.seconds);
      else
        report (c, k_done, total, [1 1 1] * mean (ck.info(1,:)), mean (ck.ess(:,2)) / k_done, ck.seconds);
      end
    end
    if (~isempty (file) && (since_save >= opts.checkpoint_every || k_done == total || ran == opts.max_sweeps))
      checkpoint_save (file, ck);
      since_save = 0;
    end
  end
  chain = block_result (ck, model, opts, k_done, total);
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
  chain.k = k_done; chain.done = (k_done == total);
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
end
