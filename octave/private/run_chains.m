% RUN_CHAINS  Runs the chains chain_ids of ariw_estimate for the model
% and the options o: in parallel worker processes when the parallel
% package is there and o allows it, otherwise one after the other; each
% chain under the lock of its checkpoint file, if any. opts are the
% options the chains ran with (o without the data and the prior, with
% the workers and parallel used). The caller holds the checkpoint locks
% until its call ends, however it ends. PREVIOUS (the chains of an earlier
% call for fewer draws, under locks the caller already holds) continues
% them to o.draws: from their checkpoint files, or in memory without one.
%
%   [chains, opts, locks] = run_chains (fname, model, o, chain_ids)
%   chains = run_chains (fname, model, o, chain_ids, previous)
function [chains, opts, locks] = run_chains (fname, model, o, chain_ids, previous)
  use_parallel = o.parallel && numel (chain_ids) > 1 && have_parallel ();
  workers = o.workers;
  if (isempty (workers))
    workers = min (o.chains, cores ());
  end
  opts = rmfield (o, {'exogenous', 'prior', 'names', 'dates', 'chain_ids', 'chain_file', 'exogenous_names'});
  opts.workers = workers;
  opts.parallel = use_parallel;
  locks = {};
  from = cell (1, numel (chain_ids));
  if (nargin > 4)
    if (isempty (o.checkpoint))
      for i = 1:numel (chain_ids)
        from{i} = previous{i}.resume;
        from{i}.paths = previous{i}.paths;
      end
    end
  elseif (~isempty (o.checkpoint))
    % one lock per chain file
    locks = arrayfun (@(c) checkpoint_lock (fname, checkpoint_file (o.checkpoint, c)), chain_ids, 'UniformOutput', false);
  end
  if (use_parallel && workers > 1)
    % The workers run in the caller's folder with the caller's path (so
    % relative names mean the same there); the handle reaches the private
    % chain function. They exit when this process dies (run_chain_caught).
    folder = tempname ();
    tidy = onCleanup (@() remove_folder (folder));
    progress_reporter (o.quiet, o.chains, workers, folder);   % makes the folder, before the workers start
    parent = struct ('pid', getpid (), 'folder', folder, 'progress', {{o.quiet, o.chains, workers, folder}});
    k = numel (chain_ids);
    out = parcellfun (workers, @run_chain_caught, repmat ({fname}, 1, k), repmat ({model}, 1, k), repmat ({opts}, 1, k), ...
                      num2cell (chain_ids), repmat ({parent}, 1, k), from, 'UniformOutput', false, ...
                      'VerboseLevel', 0);
    clear tidy;
    for c = 1:k
      if (~isempty (out{c}.error))
        if (~o.quiet)
          fprintf ('\n');
        end
        % rethrow, not error: an empty identifier would make error () a no-op
        rethrow (out{c}.error);
      end
    end
    chains = cellfun (@(r) r.chain, out, 'UniformOutput', false);
  else
    report = progress_reporter (o.quiet, o.chains, 1, '');
    chains = cell (1, numel (chain_ids));
    for i = 1:numel (chain_ids)
      chains{i} = run_chain (fname, model, opts, chain_ids(i), report, from{i});
    end
  end
  if (~o.quiet)
    fprintf ('\n');
  end
end

function remove_folder (folder)
  if (isfolder (folder))
    confirm_recursive_rmdir (false, 'local');
    rmdir (folder, 's');
  end
end

function n = cores ()
  if (exist ('OCTAVE_VERSION', 'builtin'))
    n = nproc ();
  else
    n = maxNumCompThreads ();
  end
end

