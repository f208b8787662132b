% BEST_TIME  The fastest of reps runs of the function handle f, in seconds.
%   t = best_time (f, reps)
function t = best_time (f, reps)
  t = Inf;
  for r = 1:reps
    tic; f (); t = min (t, toc);
  end
end
