% [state, info] = sweep (state, model)
% One sweep of the sampler:
%   1. the path by one particle Gibbs update (pgibbs_ruvo_fast7e_mex, with
%      variates from ariw_pg_variates);
%   2. G = [mu, PHI, B] from its Gaussian conditional given the path (coef_draw);
%   3. A, C and nu, in this order, by one random-walk Metropolis step each
%      on their conditional given the path (update_transition).
% state: params, path (n-by-n-by-T), pathinv, ldX, scale (fields A, C, nu).
% model: y, x, n, T, p, particles, prior.
% info.accepted (1-by-3 logical: A, C, nu) and info.neff (T-by-1, the
% filter's effective sample sizes). A failing plug-in call raises
% ariw:samplerFailed naming the parameter values; nothing is continued.
function [state, info] = sweep (state, model)
  P = state.params; n = model.n; T = model.T;
  [c2r, snr, uu, uu0] = ariw_pg_variates (n, model.particles, T, P.nu, P.nu0);
  try
    [path, pathinv, neff] = pgibbs_ruvo_fast7e_mex (state.path, model.y, model.x, P.nu, P.A, P.C, ...
                                                    P.mu, P.PHI, P.B, P.V0inv, c2r, snr, uu, uu0);
  catch err
    error ('ariw:samplerFailed', ...
           'the path update failed (nu = %.6g, diag(A) = [%s], eig(C) = [%s]): %s [%s]', ...
           P.nu, num2str (diag (P.A).', '%.4g '), num2str (eig (P.C).', '%.4g '), err.message, err.identifier);
  end
  % The sampler's precisions are the Wishart draws whose inverses form the
  % path; their log determinants give those of the path.
  ldX = zeros (T, 1);
  for t = 1:T
    ldX(t) = -log (det (pathinv(:,:,t)));
  end
  logvar = zeros (T, n);
  for i = 1:n
    logvar(:,i) = log (squeeze (path(i,i,:)));
  end
  G = coef_draw (model.y, model.x, logvar, pathinv, model.prior);
  P.mu = G(:,1); P.PHI = G(:,2:1+model.p); P.B = G(:,2+model.p:end);
  lt = transition_logtarget (P, path, pathinv, ldX, model.prior);
  accepted = false (1, 3);
  blocks = {'A', 'C', 'nu'};
  for b = 1:3
    [P, accepted(b), lt] = update_transition (blocks{b}, P, lt, state.scale.(blocks{b}), ...
                                              path, pathinv, ldX, model.prior);
  end
  state.params = P; state.path = path; state.pathinv = pathinv; state.ldX = ldX;
  info.accepted = accepted; info.neff = neff;
end

%!function [z, rate] = geweke (prior, n, T, lags, M, K, nb, scale, g)
%!  ## "Getting it right" (Geweke 2004): the joint law of parameters, path and
%!  ## data is sampled twice, (1) K times directly from the prior and the
%!  ## model, and (2) by a chain of M sweeps that alternates simulating the
%!  ## data given parameters and path with one sweep. Any wrong prior,
%!  ## likelihood or proposal in a sweep moves the chain's moments away from
%!  ## the prior's. z: the differences of the means of g (P, path) in
%!  ## standard errors (nb batch means for the chain); rate: the acceptance
%!  ## rates of the A, C and nu steps.
%!  p = lags * n;
%!  rand ("state", 71); randn ("state", 72); randg ("state", 73);
%!  for k = 1:K
%!    P = prior_draw (prior, n, p);
%!    [~, S] = ariw_simulate (P, T, [74, k]);
%!    if (k == 1)
%!      G1 = zeros (K, numel (g (P, S)));
%!    endif
%!    G1(k,:) = g (P, S);
%!  endfor
%!  model = struct ("n", n, "T", T, "p", p, "particles", 4, "prior", prior);
%!  P = prior_draw (prior, n, p);
%!  [~, S] = ariw_simulate (P, T, 75);
%!  [Si, ld] = path_factors (S);
%!  state = struct ("params", P, "path", S, "pathinv", Si, "ldX", ld, "scale", scale);
%!  G2 = zeros (M, columns (G1)); acc = zeros (1, 3);
%!  for m = 1:M
%!    [Y, X] = simulate_levels (state.params, state.path, zeros (lags, n), [], randn (n, T));
%!    model.y = Y(lags+1:end,:); model.x = X;
%!    [state, info] = sweep (state, model);
%!    acc += info.accepted;
%!    G2(m,:) = g (state.params, state.path);
%!  endfor
%!  bm = squeeze (mean (reshape (G2, M / nb, nb, columns (G2)), 1));
%!  se2 = std (bm) / sqrt (nb);
%!  se1 = std (G1) / sqrt (K);
%!  z = (mean (G1) - mean (G2)) ./ sqrt (se1.^2 + se2.^2);
%!  rate = acc / M;
%!endfunction

%!test
%! ## The joint check at n = 1 with one lag: the means of the parameters, of
%! ## log Sigma_1, log Sigma_T and of some squares agree within 4.5 standard
%! ## errors.
%! prior = struct ("coef_mean", [0.2 0.3 -0.1], "coef_sd", [0.5 0.3 0.3], "A_beta", [3 2],
%!                 "C_dof", 6, "C_mean", 0.5, "nu_gamma", [4 1.5], "nu0", 6, "V0inv", 2);
%! g = @(P, S) [P.mu, P.PHI, P.B, P.A, P.C, P.nu, log(S(1)), log(S(end)), P.A^2, P.nu^2, P.B^2, P.C^2];
%! [z, rate] = geweke (prior, 1, 4, 1, 12000, 12000, 60, struct ("A", 0.3, "C", 0.5, "nu", 3), g);
%! assert (all (abs (z) < 4.5), sprintf ("z = %s", mat2str (z, 3)));
%! assert (all (rate > 0.1), sprintf ("acceptance %s", mat2str (rate, 3)));

%!test
%! ## The same at n = 2 (no lags), where the A step's Jacobian has the cross
%! ## term 1 - a_1 a_2 and the C step moves a 2-by-2 matrix: the means of
%! ## diag(A), -log(1 - a_1 a_2), the entries of C, nu, two log variances and
%! ## C_11 C_22 agree within 4.5 standard errors. (A Jacobian without the
%! ## cross term moves the mean of a_1 by about 5.7.)
%! n = 2;
%! prior = struct ("coef_mean", 0.1 * ones (n, 1 + n), "coef_sd", 0.3 * ones (n, 1 + n), "A_beta", [6 2],
%!                 "C_dof", 8, "C_mean", [0.5 0.1; 0.1 0.4], "nu_gamma", [4 1.5], "nu0", 7, "V0inv", 2 * eye (n));
%! g = @(P, S) [diag(P.A).', -log(1 - P.A(1) * P.A(4)), P.C([1 2 4]), P.nu, log(S(1,1,1)), log(S(2,2,end)), P.C(1) * P.C(4)];
%! [z, rate] = geweke (prior, n, 3, 0, 10000, 6000, 50, struct ("A", 0.12, "C", 0.3, "nu", 3), g);
%! assert (all (abs (z) < 4.5), sprintf ("z = %s", mat2str (z, 3)));
%! assert (all (rate > 0.1), sprintf ("acceptance %s", mat2str (rate, 3)));

%!test
%! ## A plug-in call that fails ends the sweep with ariw:samplerFailed and the
%! ## plug-in's own message: an observation no particle can explain leaves
%! ## every forward weight zero.
%! prior = struct ("coef_mean", zeros (1, 3), "coef_sd", ones (1, 3), "A_beta", [1 1],
%!                 "C_dof", 3, "C_mean", 0.5, "nu_gamma", [2 5], "nu0", 5, "V0inv", 3);
%! P = struct ("A", 0.8, "C", 0.3, "nu", 8, "mu", 0, "PHI", 0, "B", 0, "V0inv", 3, "nu0", 5);
%! S = ones (1, 1, 5); [Si, ld] = path_factors (S);
%! state = struct ("params", P, "path", S, "pathinv", Si, "ldX", ld, "scale", struct ("A", 0.1, "C", 0.1, "nu", 1));
%! model = struct ("n", 1, "T", 5, "p", 1, "particles", 5, "prior", prior, "y", [0; 0; 1e200; 0; 0], "x", zeros (5, 1));
%! try
%!   sweep (state, model);
%!   error ("test:noError", "no error");
%! catch err
%!   assert (err.identifier, "ariw:samplerFailed");
%!   assert (! isempty (strfind (err.message, "the path update failed (nu = 8")), err.message);
%! end_try_catch
