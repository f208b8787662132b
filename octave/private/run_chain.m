% chain = run_chain (fname, model, opts, c, report, from)
% Runs chain C of an estimation: seeds the generators from [opts.seed, c]
% (nothing else), draws the start (init_state), runs opts.burnin +
% opts.draws * opts.thin sweeps, adapts the proposal scales during burn-in
% only, and keeps every opts.thin-th sweep after it. With opts.checkpoint
% set, the whole state (sweep, parameters, path, scales, generator states,
% draws so far) is saved every opts.checkpoint_every sweeps and at the end
% to checkpoint_file (opts.checkpoint, c), and a chain whose file exists
% resumes from it (the file must belong to the same data, options and
% chain). At most opts.max_sweeps sweeps run in one call; chain.done says
% whether the chain is complete. REPORT (a function handle or []) is called
% after each sweep with (c, k, total, acceptance so far, mean ESS, seconds).
% The generators' states are restored when the chain returns or fails.
% FNAME (the function the user called) starts the messages of its errors.
% FROM (the block samplers only) continues a chain in memory (run_chain_block).
function chain = run_chain (fname, model, opts, c, report, from)
  if (~strcmp (opts.sampler, 'pg'))
    if (nargin < 6)
      from = [];
    end
    chain = run_chain_block (fname, model, opts, c, report, from);
    return;
  end
  old = generator_state ();
  restore = onCleanup (@() generator_state (old));
  chain = chain_body (fname, model, opts, c, report);
end

function ck = chain_body (fname, model, opts, c, report)
  total = opts.burnin + opts.draws * opts.thin;
  file = '';
  if (~isempty (opts.checkpoint))
    file = checkpoint_file (opts.checkpoint, c);
  end
  if (~isempty (file) && exist (file, 'file'))
    ck = checkpoint_load (fname, file, model.fingerprint, c);
    generator_state (ck.generators);
  else
    generator_state ([opts.seed, c]);
    state = init_state (model);
    ck = struct ('fingerprint', model.fingerprint, 'chain', c, 'k', 0, 'state', state, ...
                 'draws', repmat (state.params, opts.draws, 1), ...
                 'paths', zeros (model.n, model.n, model.T, opts.draws), ...
                 'accepted', zeros (1, 3), 'accepted_burnin', zeros (1, 3), 'neff_sum', zeros (model.T, 1), ...
                 'neff_burnin', zeros (model.T, 1), 'seconds', 0, 'generators', [], 'done', false);
  end
  targets = [ifelse_(model.n == 1, 0.44, 0.3), ifelse_(model.n == 1, 0.44, 0.25), 0.44];
  blocks = {'A', 'C', 'nu'};
  t0 = tic (); sec0 = ck.seconds; ran = 0;
  while (ck.k < total && ran < opts.max_sweeps)
    k = ck.k + 1;
    try
      [ck.state, info] = sweep (ck.state, model);
    catch err
      if (strcmp (err.identifier, 'ariw:samplerFailed'))
        input_error (fname, 'samplerFailed', 'chain %d, sweep %d: %s%s', c, k, err.message, ...
               ifelse_ (isempty (file), '', sprintf (' (the last checkpoint is %s)', file)));
      end
      rethrow (err);
    end
    if (k <= opts.burnin)
      % Robbins-Monro on the log scales, during burn-in only.
      g = k ^ -0.6;
      for b = 1:3
        ck.state.scale.(blocks{b}) = ck.state.scale.(blocks{b}) * exp (g * (info.accepted(b) - targets(b)));
      end
      ck.neff_burnin = ck.neff_burnin + info.neff;
      ck.accepted_burnin = ck.accepted_burnin + info.accepted;
    else
      ck.accepted = ck.accepted + info.accepted;
      ck.neff_sum = ck.neff_sum + info.neff;
      j = (k - opts.burnin) / opts.thin;
      if (j == fix (j))
        ck.draws(j) = ck.state.params;
        ck.paths(:,:,:,j) = ck.state.path;
      end
    end
    ck.k = k; ran = ran + 1;
    ck.seconds = sec0 + toc (t0);
    ck.done = (k == total);
    if (~isempty (report))
      kept = max (k - opts.burnin, 0);
      if (kept > 0)
        report (c, k, total, ck.accepted / kept, mean (ck.neff_sum) / kept, ck.seconds);
      else
        report (c, k, total, ck.accepted_burnin / k, mean (ck.neff_burnin) / k, ck.seconds);
      end
    end
    if (~isempty (file) && (mod (k, opts.checkpoint_every) == 0 || ck.done || ran == opts.max_sweeps))
      ck.generators = generator_state ();
      checkpoint_save (fname, file, ck);
    end
  end
  ck.generators = generator_state ();
end

function v = ifelse_ (c, a, b)
  if (c)
    v = a;
  else
    v = b;
  end
end
