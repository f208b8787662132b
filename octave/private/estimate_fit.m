% ESTIMATE_FIT  The result of ariw_estimate from its chains (run_chains):
% the fit of the chains (assemble_fit), or, where max_sweeps stopped them
% early, the progress of the run (complete false). With chain_ids the
% chains are first saved to o.chain_file for ariw_combine.
%
%   fit = estimate_fit (fname, chains, model, opts, o, chain_ids, t0)
%
%   t0 (from tic) is when the run started, for the timings.
function fit = estimate_fit (fname, chains, model, opts, o, chain_ids, t0)
  done = cellfun (@(c) c.done, chains);
  if (~all (done))
    % max_sweeps stopped the chains early: their state is in the checkpoint.
    fit = struct ('complete', false, 'sweeps_done', cellfun (@(c) c.k, chains(:)), ...
                  'sweeps_total', opts.burnin + opts.draws * opts.thin, 'checkpoint', o.checkpoint, ...
                  'options', opts);
    return;
  end
  if (~isempty (o.chain_ids))
    chain_results_write (fname, o.chain_file, chains, chain_ids, model, opts, toc (t0));
  end
  fit = assemble_fit (chains, model, opts);
  if (~isempty (o.chain_ids))
    fit.chain = reshape (chain_ids(fit.chain), [], 1);
  end
  fit.complete = true;
  fit.timing.total_seconds = toc (t0);
end

