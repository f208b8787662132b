% DRAWS_AUTO_RULE  The run length of draws 'auto' (ariw_estimate, and the
% same numbers in ariw.estimate): first kept draws per chain, the draws
% every chain is continued by, the most draws per chain, and the bulk ESS
% and split R-hat every scalar parameter must reach (the thresholds Vehtari
% et al. 2021 recommend for four chains).
%
%   rule = draws_auto_rule ()
function rule = draws_auto_rule ()
  rule = struct ('first', 1000, 'step', 500, 'max', 3000, 'ess', 400, 'rhat', 1.01);
end
