% progress_line (c, k, total, acc, ess, secs, chains, workers, folder, style)
% Prints the progress of progress_reporter (see there) after sweep K of
% chain C: in STYLE 'terminal' (the default) one line redrawn in place at
% most four times a second, in 'lines' a line at every tenth of all sweeps
% and at the last. With FOLDER (parallel workers) the sweeps of all chains
% are summed from their status files, and one worker at a time (the one
% holding the token file) prints, and only a count above the last one
% printed, so the count never goes back.
function progress_line (c, k, total, acc, ess, secs, chains, workers, folder, style)
  if (nargin < 10)
    style = 'terminal';
  end
  persistent shown_serial when_serial
  if (isempty (shown_serial))
    shown_serial = -Inf; when_serial = -Inf;
  end
  all_sweeps = chains * total;
  if (isempty (folder))
    done = (c - 1) * total + k;
    if (done <= shown_serial)
      shown_serial = -Inf; when_serial = -Inf;     % a new run
    end
    shown = shown_serial; when = when_serial;
    line = sprintf ('chain %d/%d sweep %d/%d', c, chains, k, total);
  else
    % Each worker writes its chain's status (whole, by a rename); the line
    % shows the sweeps of all chains and their mean acceptance and filter ESS.
    status = fullfile (folder, sprintf ('chain%d', c));
    write_file ([status '.part'], sprintf ('%d %d %.17g %.17g %.17g %.17g', c, k, acc, ess));
    rename ([status '.part'], status);
    token = fullfile (folder, 'token');
    mine = sprintf ('%s.%d', token, c);
    if (rename (token, mine) ~= 0)
      return;                    % another worker is printing
    end
    release = onCleanup (@() rename (mine, token));
    done = 0; sum_acc = 0; sum_ess = 0; seen = 0;
    for j = 1:chains
      v = read_numbers (fullfile (folder, sprintf ('chain%d', j)));
      if (numel (v) == 6)
        done = done + v(2);
        sum_acc = sum_acc + v(3:5).'; sum_ess = sum_ess + v(6); seen = seen + 1;
      end
    end
    if (seen > 0)
      acc = sum_acc / seen; ess = sum_ess / seen;
    end
    v = read_numbers (fullfile (folder, 'shown'));
    shown = -Inf; when = -Inf;
    if (numel (v) == 2)
      shown = v(1); when = v(2);
    end
    line = sprintf ('%d chains: sweeps %d/%d', chains, done, all_sweeps);
  end
  now_ = time ();
  if (done <= shown)
    return;
  end
  if (strcmp (style, 'lines'))
    due = floor (10 * done / all_sweeps) > floor (10 * max (shown, 0) / all_sweeps) || done == all_sweeps;
  else
    due = now_ - when >= 0.25 || done == all_sweeps;
  end
  if (~due)
    return;
  end
  left = secs / k * (all_sweeps - done) / workers;
  if (isnan (ess))   % a sampler without a filter (nuts): its mean accept statistic
    line = sprintf ('%s  accept %.0f%%  %s left', line, 100 * acc(1), duration (left));
  else
    line = sprintf ('%s  acc A %.0f%% C %.0f%% nu %.0f%%  filter ESS %.0f  %s left', ...
                    line, 100 * acc, ess, duration (left));
  end
  if (strcmp (style, 'lines'))
    fprintf ('%s\n', line);
  else
    % Short enough for an 80-column terminal, where a longer line would wrap
    % and every update would land on a new line; padded to erase the last one.
    fprintf ('\r%-79s', line);
  end
  if (exist ('OCTAVE_VERSION', 'builtin'))
    fflush (stdout);
  end
  if (isempty (folder))
    shown_serial = done; when_serial = now_;
  else
    write_file (fullfile (folder, 'shown.part'), sprintf ('%d %.17g', done, now_));
    rename (fullfile (folder, 'shown.part'), fullfile (folder, 'shown'));
  end
end

function write_file (file, text)
  fid = fopen (file, 'w');
  if (fid >= 0)
    fprintf (fid, '%s', text);
    fclose (fid);
  end
end

function v = read_numbers (file)
  v = [];
  fid = fopen (file, 'r');
  if (fid >= 0)
    v = fscanf (fid, '%f');
    fclose (fid);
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
%! d = tempname (); mkdir (d); fclose (fopen (fullfile (d, "token"), "w"));
%! unwind_protect
%!   evalc ("progress_line (1, 6000, 6000, [0.3 0.25 0.5], 49.6, 7000, 4, 4, d)");
%!   unlink (fullfile (d, "shown"));   # its rate limit would skip this update
%!   out = evalc ("progress_line (2, 10, 6000, [0.32 0.35 0.42], 80.4, 4, 4, 4, d)");
%!   assert (numel (out), 80);
%!   assert (strtrim (out(2:end)), "4 chains: sweeps 6010/24000  acc A 31% C 30% nu 46%  filter ESS 65  29m59s left");
%!   assert (exist (fullfile (d, "token"), "file") == 2);   # the token is given back
%!   ## without a filter (nuts: ess NaN) the line shows the accept statistic
%!   ## (chain 1 at 0.3, chain 2 at 0.8)
%!   unlink (fullfile (d, "shown"));
%!   out = evalc ("progress_line (2, 20, 6000, [0.8 0.8 0.8], NaN, 4, 4, 4, d)");
%!   assert (strtrim (out(2:end)), "4 chains: sweeps 6020/24000  accept 55%  14m59s left");
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (d, "s");
%! end_unwind_protect

%!test
%! ## Not a terminal: plain lines, one at about every 10% of all sweeps and
%! ## one at the end, whatever the rate of the calls.
%! clear progress_line;
%! out = evalc ("for k = 1:200, progress_line (1 + (k > 100), k - 100 * (k > 100), 100, [0.3 0.3 0.4], 50, k, 2, 1, '', 'lines'); end");
%! lines = strsplit (strtrim (out), "\n");
%! assert (numel (lines), 10);
%! assert (isempty (strfind (out, "\r")));
%! assert (strncmp (lines{1}, "chain 1/2 sweep 20/100 ", 23), lines{1});
%! assert (strncmp (lines{5}, "chain 1/2 sweep 100/100 ", 24), lines{5});
%! assert (strncmp (lines{end}, "chain 2/2 sweep 100/100 ", 24), lines{end});
%! ## a new run starts its count again
%! out = evalc ("progress_line (1, 50, 50, [0.3 0.3 0.4], 50, 5, 1, 1, '', 'lines')");
%! assert (strncmp (out, "chain 1/1 sweep 50/50 ", 22), out);

%!test
%! ## Parallel workers: the shared count only goes up, whatever order the
%! ## workers report in; a worker that cannot take the token prints nothing.
%! d = tempname (); mkdir (d); fclose (fopen (fullfile (d, "token"), "w"));
%! unwind_protect
%!   order = [1 10; 2 10; 1 20; 2 5; 2 30; 1 25; 2 40];    # chain 2 "restarts" at 5: a stale report
%!   counts = [];
%!   for r = 1:rows (order)
%!     out = evalc (sprintf ("progress_line (%d, %d, 50, [0.3 0.3 0.4], 50, 1, 2, 2, d, 'lines')", order(r,:)));
%!     if (! isempty (out))
%!       counts(end+1) = sscanf (out, "2 chains: sweeps %d");
%!     end
%!   endfor
%!   assert (all (diff (counts) > 0), mat2str (counts));
%!   assert (counts(end), 65);
%!   rename (fullfile (d, "token"), fullfile (d, "token.9"));    # held by another worker
%!   assert (evalc ("progress_line (1, 50, 50, [0.3 0.3 0.4], 50, 1, 2, 2, d, 'lines')"), "");
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local");
%!   rmdir (d, "s");
%! end_unwind_protect
