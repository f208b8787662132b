% DEFAULT_PRIOR  The default prior of ariw_estimate (docs/estimation.md)
% for the data (y, x, n, lags) and their least-squares fit ols, with the
% coefficient prior shaped by the shrinkage settings shrink (prior_check).
%
%   prior = default_prior (data, ols, shrink)
function prior = default_prior (data, ols, shrink)
  n = data.n; S = ols.S;
  sy = std (data.y).'; my = abs (mean (data.y)).';
  [prior.coef_mean, prior.coef_sd] = coef_prior (data.x, n, data.lags, sqrt (diag (S)), sy, my, shrink);
  prior.A_beta = [1 1];
  prior.C_dof = n + 2;
  prior.C_mean = 0.1 * diag (diag (S));
  prior.nu_gamma = [2 20];
  prior.nu0 = n + 4;
  prior.V0inv = (prior.nu0 - n - 1) * S;
end

% Default coefficient prior (n-by-k, columns [mu, PHI, B]). Lags as in the
% Minnesota prior: lag l of series j in equation i has mean own_lag(i) for
% j = i, l = 1 and 0 otherwise, and sd tightness * cross^(i ~= j) / l^decay
% * r_i / r_j, r the residual standard deviations, so that the prior says
% the same in any units. mu and the exogenous columns (constants, trends,
% dummies) are vague: 10 (|mean y_i| + sd y_i) for mu, divided by the root
% mean square of the column for an exogenous coefficient, so that no column
% can be held back by its units. B is shrunk towards 0 (0.1 sd y_i): a free
% B trades off against mu and the level of the path, and the chains then
% mix very slowly.
function [m, sd] = coef_prior (x, n, L, r, sy, my, s)
  q = size (x, 2) - n * L;
  vague = 10 * (my + sy);
  lag_sd = zeros (n, n * L); lag_mean = zeros (n, n * L);
  cross = s.cross + (1 - s.cross) * eye (n);
  for l = 1:L
    lag_sd(:, (l-1)*n + (1:n)) = s.tightness / l ^ s.decay * cross .* (r * (1 ./ r).');
  end
  if (L > 0)
    lag_mean(:, 1:n) = diag (s.own_lag);
  end
  rms = sqrt (mean (x(:, n*L+1:end) .^ 2, 1));
  rms(rms == 0) = 1;
  m = [zeros(n, 1), lag_mean, zeros(n, q + n)];
  sd = [vague, lag_sd, vague * (1 ./ rms), 0.1 * sy * ones(1, n)];
end

