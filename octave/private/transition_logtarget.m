% lt = transition_logtarget (params, path, pathinv, ldX, prior)
% Log of the conditional density of A, C and nu given the path, up to a
% constant: their log prior plus the transition terms of the path's log
% density (t >= 2; the initial term does not involve them). -Inf outside
% the support (a diagonal entry of A outside (0, 1), C not positive
% definite, nu <= n + 1), so that such proposals are rejected before any
% density is evaluated.
function lt = transition_logtarget (params, path, pathinv, ldX, prior)
  n = size (params.C, 1);
  lt = transition_logprior (params, prior);
  if (lt == -Inf)
    return;
  end
  lpt = logpath_terms (path, pathinv, ldX, params);
  lt = lt + sum (lpt(2:end));
end
