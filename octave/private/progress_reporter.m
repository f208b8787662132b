% report = progress_reporter (quiet, chains, workers, folder)
% The handle run_chain calls after every sweep, printing one updating line
% (at most a few times a second): sweep, acceptance rates of A, C and nu,
% the filter's mean effective sample size and the time left. With several
% worker processes (FOLDER non-empty) each writes its chain's status to
% FOLDER and prints the line of all chains together. [] when QUIET.
function report = progress_reporter (quiet, chains, workers, folder)
  if (quiet)
    report = [];
    return;
  end
  if (~isempty (folder) && ~isfolder (folder))
    mkdir (folder);
  end
  report = @(c, k, total, acc, ess, secs) progress_line (c, k, total, acc, ess, secs, chains, workers, folder);
end
