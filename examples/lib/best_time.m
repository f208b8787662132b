## t = best_time (f, reps)
## The fastest of reps runs of the function handle f, in seconds.
function t = best_time (f, reps)
  t = Inf;
  for r = 1:reps
    tic; f (); t = min (t, toc);
  endfor
endfunction
