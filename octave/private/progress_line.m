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
    line = sprintf ('chain %d/%d  sweep %d/%d%s', c, chains, k, total, '');
  else
    fid = fopen (fullfile (folder, sprintf ('chain%d', c)), 'w');
    fprintf (fid, '%d %d', c, k);
    fclose (fid);
    done = 0;
    for j = 1:chains
      fid = fopen (fullfile (folder, sprintf ('chain%d', j)), 'r');
      if (fid >= 0)
        v = fscanf (fid, '%d');
        fclose (fid);
        if (numel (v) == 2)
          done = done + v(2);
        end
      end
    end
    line = sprintf ('%d chains on %d processes  sweeps %d/%d', chains, workers, done, chains * total);
  end
  left = secs / k * (chains * total - done) / workers;
  fprintf ('\r%s  acceptance A %.2f C %.2f nu %.2f  mean ESS %.1f  %s left   ', line, acc, ess, duration (left));
  if (exist ('OCTAVE_VERSION', 'builtin'))
    fflush (stdout);
  end
end

function s = duration (t)
  if (~isfinite (t))
    s = '?';
  elseif (t < 60)
    s = sprintf ('%.0fs', t);
  else
    s = sprintf ('%dm%02ds', floor (t / 60), round (mod (t, 60)));
  end
end
