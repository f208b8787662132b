% model = build_model (y, x, n, p, T, o, names)
% What every chain of ariw_estimate needs: the data (y T-by-n, x T-by-p),
% the least-squares fit used for defaults and starts (model.ols: G, S, se
% the standard errors of [mu, PHI], and collinear, the smallest eigenvalue of the residual correlation with its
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
  % Standard errors of the least-squares coefficients [mu, PHI] (n-by-1+p),
  % against which the posterior medians are checked (assemble_fit).
  se = sqrt (diag (S) * diag (pinv (W.' * W)).');
  % defaults (docs/estimation.md); the shrinkage settings of o.prior (own_lag,
  % tightness, cross, decay) shape the default coef_mean and coef_sd.
  given = o.prior;
  [shrink, given] = shrinkage_settings (given, n);
  [prior.coef_mean, prior.coef_sd] = coef_prior (x, n, o.lags, sqrt (diag (S)), sy, my, shrink);
  prior.A_beta = [1 1];
  prior.C_dof = n + 2;
  prior.C_mean = 0.1 * diag (diag (S));
  prior.nu_gamma = [2 20];
  prior.nu0 = n + 4;
  prior.V0inv = (prior.nu0 - n - 1) * S;
  shapes = struct ('coef_mean', [n k], 'coef_sd', [n k], 'A_beta', [1 2], 'C_dof', [1 1], ...
                   'C_mean', [n n], 'nu_gamma', [1 2], 'nu0', [1 1], 'V0inv', [n n]);
  for f = fieldnames (given)'
    name = f{1};
    if (~isfield (shapes, name))
      error ('ariw:badOption', 'ariw_estimate: unknown prior setting ''%s''; the settings are %s', ...
             name, strjoin ([fieldnames(shapes)', {'own_lag', 'tightness', 'cross', 'decay'}], ', '));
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
  model.ols = struct ('G', Gols, 'S', S, 'se', se, 'collinear', collinear);
  model.scale0 = struct ('A', 0.02, 'C', 0.1, 'nu', 2);
  key = sprintf ('%.17g,', y, x, o.particles, o.draws, o.burnin, o.thin, o.seed, ...
                 prior.coef_mean, prior.coef_sd, prior.A_beta, prior.C_dof, prior.C_mean, ...
                 prior.nu_gamma, prior.nu0, prior.V0inv);
  model.fingerprint = hash ('md5', sprintf ('%d,%d,%d,%s', n, p, T, key));
  % The block samplers' checkpoints stay valid for more draws: a larger
  % draws continues the run.
  key = sprintf ('%.17g,', y, x, o.particles, o.burnin, o.thin, o.seed, o.steps, o.path_steps, o.innovation_steps, ...
                 prior.coef_mean, prior.coef_sd, prior.A_beta, prior.C_dof, prior.C_mean, ...
                 prior.nu_gamma, prior.nu0, prior.V0inv);
  model.fingerprint_extendable = hash ('md5', sprintf ('%d,%d,%d,%s', n, p, T, key));
end

% The shrinkage settings, checked and removed from the given prior fields:
% own_lag (the prior mean of each series' own first lag, scalar or n-vector,
% default 0), tightness (prior sd of an own first lag, 0.2), cross (factor
% on the lags of other series, 0.5) and decay (lag l's sd falls as l^-decay, 1).
function [s, given] = shrinkage_settings (given, n)
  s = struct ('own_lag', zeros (n, 1), 'tightness', 0.2, 'cross', 0.5, 'decay', 1);
  for f = fieldnames (s)'
    name = f{1};
    if (~isfield (given, name))
      continue;
    end
    v = given.(name);
    given = rmfield (given, name);
    if (strcmp (name, 'own_lag'))
      ok = isnumeric (v) && isreal (v) && any (numel (v) == [1 n]) && all (isfinite (v(:)));
      what = sprintf ('a finite scalar or %d-vector', n);
    else
      ok = isnumeric (v) && isreal (v) && isscalar (v) && isfinite (v) && v >= 0;
      what = 'a finite scalar >= 0';
      if (strcmp (name, 'tightness'))
        ok = ok && v > 0;
        what = 'a finite scalar > 0';
      end
    end
    if (~ok)
      error ('ariw:badValue', 'ariw_estimate: prior.%s must be %s', name, what);
    end
    s.(name) = double (v(:)) .* ones (1 + (n - 1) * strcmp (name, 'own_lag'), 1);
  end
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

%!test
%! ## Seasonal dummies in simulated quarterly data: under the default prior
%! ## (vague for exogenous columns) the posterior medians of their
%! ## coefficients sit at least squares, and the volatility path follows the
%! ## true one instead of absorbing the seasonal pattern. The old default
%! ## (sd 1 for every column of PHI) holds them back, and the warning says so.
%! T = 120; qtr = mod ((0:T)', 4) + 1;
%! Z = [qtr == 2, qtr == 3, qtr == 4];
%! ## a series like quarterly inflation: residual sd about 4, seasonal effects of -20, -12, -6
%! p = struct ('A', diag ([0.95 0.9]), 'C', [1.5 0.05; 0.05 0.04], 'nu', 20, 'mu', [8; 0.5], ...
%!             'PHI', [0.3 0.1 -20 -12 -6; 0 0.4 1 0 0.5], 'B', zeros (2), 'V0inv', 5 * [16 0.4; 0.4 0.4], 'nu0', 8);
%! [Y, Sigma] = ariw_simulate (p, T, 11, 'exogenous', Z);
%! run = {Y, 'lags', 1, 'exogenous', Z, 'exogenous_names', {'q2', 'q3', 'q4'}, 'draws', 150, ...
%!        'burnin', 150, 'chains', 2, 'particles', 60, 'quiet', true, 'parallel', false};
%! W = [ones(T, 1), Y(1:T,:), Z(2:end,:)]; y = Y(2:end,:);
%! G = (W \ y)'; E = y - W * G'; S = E' * E / (T - columns (W));
%! se = sqrt (diag (S) * diag (inv (W' * W))');
%! lastwarn ('');
%! fit = ariw_estimate (run{:});
%! assert (lastwarn (), '');
%! at = @(f, label) median (f.param_draws(:, strcmp (f.param_names, label)));
%! for j = 1:3
%!   label = sprintf ('y1 <- q%d', j + 1);
%!   assert (abs (at (fit, label) - G(1, 3 + j)) < 2 * se(1, 3 + j), label);
%! endfor
%! lv = log (squeeze (Sigma(1,1,:)));
%! med = fit.logvar_quantiles(1,:,2)';
%! assert (abs (mean (med) - mean (lv)) < 0.5);
%! assert (corr (med, lv) > 0.5);
%! ## the old default: the dummies shrunk towards 0, named in the warning
%! sy = std (y)'; vague = 10 * (abs (mean (y))' + sy);
%! old = struct ('coef_sd', [vague, ones(2, 5), 0.1 * sy * ones(1, 2)]);
%! fit = ariw_estimate (run{:}, 'prior', old, 'draws', 40, 'burnin', 60);
%! [msg, id] = lastwarn ();
%! assert (id, 'ariw:priorDominates');
%! assert (! isempty (strfind (msg, 'y1 <- q2 (median')), msg);
%! assert (abs (at (fit, 'y1 <- q2')) < abs (G(1, 4)) / 2);
