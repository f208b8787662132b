% model = build_model (y, x, n, p, T, o, names)
% What every chain of ariw_estimate needs: the data (y T-by-n, x T-by-p),
% the least-squares fit used for defaults and starts (model.ols: G, S and
% collinear, the smallest eigenvalue of the residual correlation with its
% eigenvector), the prior (defaults
% overridden by the fields of o.prior, each checked), the first proposal
% scales and the fingerprint of everything that determines the draws (data,
% prior, particles, draws, burn-in, thinning, seed), which checkpoints carry.
% Residuals with a singular covariance end the call with
% ariw:collinearSeries, naming the series (names) involved.
function model = build_model (y, x, n, p, T, o, names)
  k = 1 + p + n;
  W = [ones(T, 1), x];
  if (rank (W) < size (W, 2))
    % Collinear regressors (a series that is a sum of others, repeated
    % exogenous columns): the minimum-norm solution, whose residuals are
    % still the projection's; mldivide's basic solution here is not.
    Gols = (pinv (W) * y).';
  else
    Gols = (W \ y).';
  end
  E = y - W * Gols.';
  S = E.' * E / (T - size (W, 2));
  S = (S + S.') / 2;
  % Smallest eigenvalue of the residual correlation and its eigenvector:
  % near 0 when one series is nearly a linear combination of the others.
  sd = sqrt (max (diag (S), realmin));
  [V, ev] = eig (S ./ (sd * sd.'));
  [lmin, i] = min (diag (ev));
  collinear = struct ('eig', max (lmin, 0), 'weights', V(:,i));
  % Singular: a series the regressors predict exactly (residual at rounding
  % level), S failing its factorisation, or its correlation with an
  % eigenvalue at rounding level (exact collinearity seen through rounding).
  % No positive definite Sigma_t gives residuals confined to a subspace: the
  % model does not apply, and any estimate would be noise.
  [~, bad] = chol (S);
  singular = sqrt (diag (S)) <= 1e-10 * std (y).';
  if (~any (singular) && (bad > 0 || lmin < 1000 * n * eps))
    w = abs (V(:,i));
    singular = w > 0.1 * max (w);
  end
  if (any (singular))
    which = names(singular);
    if (numel (which) > 1)
      what = sprintf (['series %s are collinear: given the lags and exogenous columns, one is a linear ', ...
                       'combination of the others; leave one of them out'], strjoin (which, ', '));
    else
      what = sprintf (['series %s is predicted exactly by the lags and exogenous columns (its residuals ', ...
                       'are 0); leave it out'], which{1});
    end
    error ('ariw:collinearSeries', 'ariw_estimate: %s', what);
  end
  sy = std (y).'; my = abs (mean (y)).';
  % defaults (docs/estimation.md)
  prior.coef_mean = zeros (n, k);
  % B is shrunk towards 0: a free B trades off against mu and the level of
  % the path, and the chains then mix very slowly.
  prior.coef_sd = [10 * (my + sy), ones(n, p), 0.1 * sy * ones(1, n)];
  prior.A_beta = [1 1];
  prior.C_dof = n + 2;
  prior.C_mean = 0.1 * diag (diag (S));
  prior.nu_gamma = [2 20];
  prior.nu0 = n + 4;
  prior.V0inv = (prior.nu0 - n - 1) * S;
  given = o.prior;
  shapes = struct ('coef_mean', [n k], 'coef_sd', [n k], 'A_beta', [1 2], 'C_dof', [1 1], ...
                   'C_mean', [n n], 'nu_gamma', [1 2], 'nu0', [1 1], 'V0inv', [n n]);
  for f = fieldnames (given)'
    name = f{1};
    if (~isfield (shapes, name))
      error ('ariw:badOption', 'ariw_estimate: unknown prior setting ''%s''; the settings are %s', ...
             name, strjoin (fieldnames (shapes)', ', '));
    end
    v = given.(name);
    if (~isnumeric (v) || ~isreal (v) || ~isequal (size (v), shapes.(name)) || ~all (isfinite (v(:))))
      error ('ariw:badValue', 'ariw_estimate: prior.%s must be a finite %d-by-%d matrix', ...
             name, shapes.(name));
    end
    prior.(name) = double (v);
  end
  if (isfield (given, 'nu0') && ~isfield (given, 'V0inv'))
    prior.V0inv = (prior.nu0 - n - 1) * S;
  end
  if (any (prior.coef_sd(:) <= 0) || any (prior.A_beta <= 0) || any (prior.nu_gamma <= 0))
    error ('ariw:badValue', 'ariw_estimate: prior.coef_sd, prior.A_beta and prior.nu_gamma must be positive');
  end
  if (~(prior.C_dof > n - 1))
    error ('ariw:badValue', 'ariw_estimate: prior.C_dof = %g must exceed n - 1 = %d', prior.C_dof, n - 1);
  end
  if (~(prior.nu0 > n + 1))
    error ('ariw:badValue', 'ariw_estimate: prior.nu0 = %g must exceed n + 1 = %d', prior.nu0, n + 1);
  end
  for f = {'C_mean', 'V0inv'}
    M = prior.(f{1});
    [~, bad] = chol (M);
    if (bad || ~isequal (M, M.'))
      error ('ariw:notPosDef', 'ariw_estimate: prior.%s is not symmetric positive definite', f{1});
    end
  end
  model = struct ('y', y, 'x', x, 'n', n, 'p', p, 'T', T, 'particles', o.particles);
  model.prior = prior;
  model.ols = struct ('G', Gols, 'S', S, 'collinear', collinear);
  model.scale0 = struct ('A', 0.02, 'C', 0.1, 'nu', 2);
  key = sprintf ('%.17g,', y, x, o.particles, o.draws, o.burnin, o.thin, o.seed, ...
                 prior.coef_mean, prior.coef_sd, prior.A_beta, prior.C_dof, prior.C_mean, ...
                 prior.nu_gamma, prior.nu0, prior.V0inv);
  model.fingerprint = hash ('md5', sprintf ('%d,%d,%d,%s', n, p, T, key));
  % The block samplers' checkpoints stay valid for more draws: a larger
  % draws continues the run.
  key = sprintf ('%.17g,', y, x, o.particles, o.burnin, o.thin, o.seed, o.steps, o.path_steps, ...
                 prior.coef_mean, prior.coef_sd, prior.A_beta, prior.C_dof, prior.C_mean, ...
                 prior.nu_gamma, prior.nu0, prior.V0inv);
  model.fingerprint_extendable = hash ('md5', sprintf ('%d,%d,%d,%s', n, p, T, key));
end
