## [state, info] = sweep (state, model)
## One sweep of the sampler:
##   1. the path by one particle Gibbs update (pgibbs_ruvo_fast7e_mex, with
##      variates from ariw_pg_variates);
##   2. G = [mu, PHI, B] from its Gaussian conditional given the path (coef_draw);
##   3. A, C and nu, in this order, by one random-walk Metropolis step each
##      on their conditional given the path (update_transition).
## state: params, path (n-by-n-by-T), pathinv, ldX, scale (fields A, C, nu).
## model: y, x, n, T, p, particles, prior.
## info.accepted (1-by-3 logical: A, C, nu) and info.neff (T-by-1, the
## filter's effective sample sizes). A failing plug-in call raises
## ariw:samplerFailed naming the parameter values; nothing is continued.
function [state, info] = sweep (state, model)
  P = state.params; n = model.n; T = model.T;
  [c2r, snr, uu, uu0] = ariw_pg_variates (n, model.particles, T, P.nu, P.nu0);
  try
    [path, pathinv, neff] = pgibbs_ruvo_fast7e_mex (state.path, model.y, model.x, P.nu, P.A, P.C, ...
                                                    P.mu, P.PHI, P.B, P.V0inv, c2r, snr, uu, uu0);
  catch err
    error ("ariw:samplerFailed",
           "the path update failed (nu = %.6g, diag(A) = [%s], eig(C) = [%s]): %s [%s]",
           P.nu, num2str (diag (P.A).', "%.4g "), num2str (eig (P.C).', "%.4g "), err.message, err.identifier);
  end_try_catch
  ## The sampler's precisions are the Wishart draws whose inverses form the
  ## path; their log determinants give those of the path.
  ldX = zeros (T, 1);
  for t = 1:T
    ldX(t) = -log (det (pathinv(:,:,t)));
  endfor
  logvar = zeros (T, n);
  for i = 1:n
    logvar(:,i) = log (squeeze (path(i,i,:)));
  endfor
  G = coef_draw (model.y, model.x, logvar, pathinv, model.prior);
  P.mu = G(:,1); P.PHI = G(:,2:1+model.p); P.B = G(:,2+model.p:end);
  lt = transition_logtarget (P, path, pathinv, ldX, model.prior);
  accepted = false (1, 3);
  blocks = {"A", "C", "nu"};
  for b = 1:3
    [P, accepted(b), lt] = update_transition (blocks{b}, P, lt, state.scale.(blocks{b}), ...
                                              path, pathinv, ldX, model.prior);
  endfor
  state.params = P; state.path = path; state.pathinv = pathinv; state.ldX = ldX;
  info.accepted = accepted; info.neff = neff;
endfunction
