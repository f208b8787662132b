% progress_line (c, k, total, acc, ess, secs, chains, workers, folder)
% Prints the progress line of progress_reporter (see there).
function progress_line (c, k, total, acc, ess, secs, chains, workers, folder)
  persistent started last
  if (isempty (started))
    started = tic ();
    last = -Inf;
  end
  now_ = toc (started);
  if (k < total && now_ - last < 0.25)
    return;
  end
  last = now_;
  if (isempty (folder))
    done = (c - 1) * total + k;
    line = sprintf ('chain %d/%d sweep %d/%d', c, chains, k, total);
  else
    % Each worker writes its chain's status; the line shows the sweeps of
    % all chains and their mean acceptance and filter ESS.
    fid = fopen (fullfile (folder, sprintf ('chain%d', c)), 'w');
    fprintf (fid, '%d %d %.17g %.17g %.17g %.17g', c, k, acc, ess);
    fclose (fid);
    done = 0; sum_acc = 0; sum_ess = 0; seen = 0;
    for j = 1:chains
      fid = fopen (fullfile (folder, sprintf ('chain%d', j)), 'r');
      if (fid >= 0)
        v = fscanf (fid, '%f');
        fclose (fid);
        if (numel (v) == 6)
          done = done + v(2);
          sum_acc = sum_acc + v(3:5).'; sum_ess = sum_ess + v(6); seen = seen + 1;
        end
      end
    end
    if (seen > 0)
      acc = sum_acc / seen; ess = sum_ess / seen;
    end
    line = sprintf ('%d chains: sweeps %d/%d', chains, done, chains * total);
  end
  left = secs / k * (chains * total - done) / workers;
  % Short enough for an 80-column terminal, where a longer line would wrap
  % and every update would land on a new line; padded to erase the last one.
  line = sprintf ('%s  acc A %.0f%% C %.0f%% nu %.0f%%  filter ESS %.0f  %s left', ...
                  line, 100 * acc, ess, duration (left));
  fprintf ('\r%-79s', line);
  if (exist ('OCTAVE_VERSION', 'builtin'))
    fflush (stdout);
  end
end

function s = duration (t)
  if (~isfinite (t))
    s = '?';
  elseif (t < 60)
    s = sprintf ('%.0fs', t);
  elseif (t < 3600)
    t = round (t);
    s = sprintf ('%dm%02ds', floor (t / 60), mod (t, 60));
  else
    t = round (t / 60);
    s = sprintf ('%dh%02dm', floor (t / 60), mod (t, 60));
  end
end

%!test
%! ## The line of a long serial run and of parallel workers fits an
%! ## 80-column terminal and says where the run is (with workers, the sweeps of
%! ## all chains and their mean rates); a last sweep always prints.
%! clear progress_line;
%! out = evalc ("progress_line (4, 1500, 1500, [0.3 0.25 0.5], 49.6, 100, 4, 1, '')");
%! assert (out(1), "\r");
%! assert (numel (out), 80);
%! assert (strtrim (out(2:end)), "chain 4/4 sweep 1500/1500  acc A 30% C 25% nu 50%  filter ESS 50  0s left");
%! d = tempname (); mkdir (d);
%! unwind_protect
%!   evalc ("progress_line (1, 6000, 6000, [0.3 0.25 0.5], 49.6, 7000, 4, 4, d)");
%!   clear progress_line;   # its rate limit would skip this update
%!   out = evalc ("progress_line (2, 10, 6000, [0.32 0.35 0.42], 80.4, 4, 4, 4, d)");
%!   assert (numel (out), 80);
%!   assert (strtrim (out(2:end)), "4 chains: sweeps 6010/24000  acc A 31% C 30% nu 46%  filter ESS 65  29m59s left");
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (d, "s");
%! end_unwind_protect
