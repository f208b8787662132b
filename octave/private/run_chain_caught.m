% r = run_chain_caught (fname, model, opts, c, parent, from)
% run_chain for a worker process: an error is returned (r.error, with its
% identifier and message) instead of raised, so that the parent process can
% raise it unchanged; otherwise r.chain is the chain. PARENT names the
% process that started the worker (pid), its progress folder (folder) and
% the arguments of progress_reporter (progress; the reporter is made here,
% since a handle sent to a worker loses the toolbox's private functions): after
% every sweep the worker checks that this process still runs, and when it
% does not (it was killed) removes the folder and exits, writing nothing
% more. A worker ended by a signal leaves no workspace file.
% FROM continues the chain in memory (run_chain).
function r = run_chain_caught (fname, model, opts, c, parent, from)
  % Worker processes are Octave's (parallel package): its signal settings.
  sigterm_dumps_octave_core (false);
  sighup_dumps_octave_core (false);
  report = progress_reporter (parent.progress{:});
  watch = @(varargin) worker_report (parent, report, varargin{:});
  try
    r = struct ('chain', run_chain (fname, model, opts, c, watch, from), 'error', []);
  catch err
    r = struct ('chain', [], 'error', struct ('identifier', err.identifier, 'message', err.message));
  end
end

function worker_report (parent, report, varargin)
  if (getppid () ~= parent.pid)
    if (~isempty (parent.folder) && isfolder (parent.folder))
      confirm_recursive_rmdir (false, 'local');
      rmdir (parent.folder, 's');
    end
    exit (1);
  end
  if (~isempty (report))
    report (varargin{:});
  end
end
