% params = prior_draw (prior, n, p)
% One draw of the parameters from the prior of ariw_estimate (see
% transition_logprior and coef_draw for the laws), with V0inv and nu0 the
% prior's fixed values: G = [mu, PHI, B] normal, a_i Beta (a ratio of
% gamma variates), C Wishart (the inverse of a generator innovation, scaled),
% nu - n - 1 gamma. Draws from randn and randg.
function params = prior_draw (prior, n, p)
  G = prior.coef_mean + prior.coef_sd .* randn (n, 1 + p + n);
  g1 = randg (prior.A_beta(1), n, 1); g2 = randg (prior.A_beta(2), n, 1);
  params.A = diag (g1 ./ (g1 + g2));
  [c2r, snr] = ariw_iw_variates (n, prior.C_dof, 1, 1);
  L = chol (prior.C_mean / prior.C_dof, 'lower');
  C = L * inv (gen_Inuwishinv (c2r, snr)) * L.';      % Wishart(C_dof, C_mean / C_dof)
  params.C = (C + C.') / 2;
  params.nu = n + 1 + prior.nu_gamma(2) * randg (prior.nu_gamma(1));
  params.mu = G(:,1); params.PHI = G(:,2:1+p); params.B = G(:,2+p:end);
  params.V0inv = prior.V0inv; params.nu0 = prior.nu0;
end
