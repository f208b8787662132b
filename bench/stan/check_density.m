% The log density of bench/stan/ariw.stan against its own statement here,
% at the points check_density.R wrote (ARIW_BENCH_OUT/points.txt): the path
% from the variates through the generator's Bartlett construction
% (gen_Inuwishinv), the observations' Gaussian density, the variates'
% densities with the Jacobian of c = k exp(sqrt(2/k) w), and the prior of
% A, C and nu by the toolbox's own transition_logprior. Agreement to
% rounding shows that the Stan program is the model of docs/estimation.md
% (Bartlett convention, likelihood, prior) and not only something close.
1;
here = fileparts (mfilename ('fullpath'));
addpath (fullfile (here, '..', '..', 'octave'));
work = getenv ('ARIW_BENCH_OUT');
txt = strsplit (fileread (fullfile (work, 'points.txt')), "\n");
v = struct ();
for k = 1:numel (txt)
  if (isempty (txt{k}))
    continue;
  end
  f = strsplit (txt{k}, ' ');
  v.(f{1}) = str2double (f(2:end));
end
n = v.n; T = v.T; p = v.p; m = n * (n - 1) / 2; kc = 1 + p + n;
y = reshape (v.y, T, n); x = reshape (v.x, T, p);
prior = struct ('A_beta', v.A_beta, 'C_dof', v.C_dof, 'C_mean', reshape (v.C_mean, n, n), ...
                'nu_gamma', v.nu_gamma);
coef_mean = reshape (v.coef_mean, n, kc); coef_sd = reshape (v.coef_sd, n, kc);
V0inv = reshape (v.V0inv, n, n);
% the toolbox's prior of A, C, nu is private to it: called from its folder
old = cd (fullfile (here, '..', '..', 'octave', 'private'));
restore = onCleanup (@() cd (old));
worst = 0; k = 1;
while (isfield (v, sprintf ('lp%d', k)))
  g = @(name) v.(sprintf ('%s%d', name, k));
  G = reshape (g ('G'), n, kc); a = g ('a')(:); C = reshape (g ('C'), n, n); nu = g ('nu');
  w = reshape (g ('w'), n, T); z = reshape (g ('z'), m, T);
  % the chi-squares and their densities in w
  d = [v.nu0, nu * ones(1, T - 1)];
  K = d - (0:n-1)';                        % K(i,t) = d_t - i + 1
  c = K .* exp (sqrt (2 ./ K) .* w);
  dens = (K / 2 - 1) .* log (c) - c / 2 - K / 2 * log (2) - gammaln (K / 2) + log (c) + log (sqrt (2 ./ K));
  lp = sum (dens(:));
  lp += sum (-z(:).^2 / 2 - log (2 * pi) / 2);
  Winv = gen_Inuwishinv (c, z);            % (a'a)^-1, a the Bartlett factor
  Sigma = zeros (n, n, T);
  for t = 1:T
    if (t == 1)
      Psi = V0inv;
    else
      Psi = (nu - n - 1) * (C + diag (a) * Sigma(:,:,t-1) * diag (a));
    end
    L = chol ((Psi + Psi') / 2, 'lower');
    S = L * Winv(:,:,t) * L';
    Sigma(:,:,t) = (S + S') / 2;
    e = y(t,:)' - G * [1; x(t,:)'; log(diag (Sigma(:,:,t)))];
    R = chol (Sigma(:,:,t));
    lp += -n / 2 * log (2 * pi) - sum (log (diag (R))) - sum ((R' \ e).^2) / 2;
  end
  lp += sum (-((G(:) - coef_mean(:)) ./ coef_sd(:)).^2 / 2 - log (coef_sd(:)) - log (2 * pi) / 2);
  lp += transition_logprior (struct ('A', diag (a), 'C', C, 'nu', nu), prior);
  err = abs (lp - g ('lp')) / max (1, abs (lp));
  worst = max (worst, err);
  printf ('point %d: Stan %.10g, here %.10g, relative difference %.2g\n', k, g ('lp'), lp, err);
  k += 1;
end
clear restore;
if (worst > 1e-9)
  error ('bench:densityMismatch', 'check_density: the Stan program''s log density differs (%.2g)', worst);
end
printf ('the Stan program''s log density agrees at %d points (largest relative difference %.2g)\n', k - 1, worst);
