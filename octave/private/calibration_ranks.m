% CALIBRATION_RANKS  Replication j of ariw_calibration: T observations and
% their path simulated from the parameters P (seed [o.seed, j]), one chain
% of ariw_estimate with the options run (seed j), and the ranks of the
% truths (P's scalar parameters, then log Sigma_T(i,i)) among its thinned
% kept draws.
%
%   c = calibration_ranks (P, T, j, run, o)
function c = calibration_ranks (P, T, j, run, o)
  w = warning ('off', 'all');   % tiny simulated data sets warn of weak identification
  restore = onCleanup (@() warning (w));
  [Y, S] = ariw_simulate (P, T, [o.seed, j]);
  f = ariw_estimate (Y, run{:}, 'seed', j);
  keep = o.thin:o.thin:o.ranks * o.thin;
  n = size (P.A, 1);
  lv = zeros (n, numel (keep));
  for i = 1:n
    lv(i,:) = log (squeeze (f.paths(i,i,end,keep))).';
  end
  truth = [param_pack(P), log(diag (S(:,:,end))).'];
  got = [f.param_draws(keep,:), lv.'];
  c.truth = truth;
  c.ranks = sum (got < truth, 1);
end
