% r = run_chain_caught (model, opts, c, report)
% run_chain for a worker process: an error is returned (r.error, with its
% identifier and message) instead of raised, so that the parent process can
% raise it unchanged; otherwise r.chain is the chain. A worker ended by a
% signal (a cancelled job) leaves no workspace file in this folder.
function r = run_chain_caught (model, opts, c, report)
  % Worker processes are Octave's (parallel package): its signal settings.
  sigterm_dumps_octave_core (false);
  sighup_dumps_octave_core (false);
  try
    r = struct ('chain', run_chain (model, opts, c, report), 'error', []);
  catch err
    r = struct ('chain', [], 'error', struct ('identifier', err.identifier, 'message', err.message));
  end
end
