% report = progress_reporter (quiet, chains, workers, folder)
% The handle run_chain calls after every sweep as report (c, k, total,
% acceptance, mean_ess, seconds): sweeps done, acceptance rates of A, C and
% nu, the filter's mean effective sample size and the time left. On a
% terminal it is one line updated in place (at most a few times a second);
% otherwise (a file, a pipe, a batch job) a plain line at about every 10% of
% the sweeps and at the end, so that a log stays readable. With several
% worker processes (FOLDER non-empty) each writes its chain's status to
% FOLDER and the line shows all chains together, its count never going
% back. [] when QUIET.
function report = progress_reporter (quiet, chains, workers, folder)
  if (quiet)
    report = [];
    return;
  end
  if (~isempty (folder) && ~isfolder (folder))
    mkdir (folder);
    % the token a worker takes (by renaming it) to print the shared line
    fclose (fopen (fullfile (folder, 'token'), 'w'));
  end
  style = progress_style ();
  report = @(c, k, total, acc, ess, secs) progress_line (c, k, total, acc, ess, secs, chains, workers, folder, style);
end
