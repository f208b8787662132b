% PRIOR_CHECK  The prior of ariw_estimate: the default prior (least_squares),
% with the fields of given (the option prior, without the shrinkage
% settings shrinkage_settings took out) in place of the defaults, each
% checked (ariw:badOption for an unknown field, ariw:badValue,
% ariw:notPosDef).
%
%   prior = prior_check (fname, data, ols, prior, given)
function prior = prior_check (fname, data, ols, prior, given)
  n = data.n; k = 1 + data.p + n;
  shapes = struct ('coef_mean', [n k], 'coef_sd', [n k], 'A_beta', [1 2], 'C_dof', [1 1], ...
                   'C_mean', [n n], 'nu_gamma', [1 2], 'nu0', [1 1], 'V0inv', [n n]);
  for f = fieldnames (given)'
    name = f{1};
    if (~isfield (shapes, name))
      input_error (fname, 'badOption', 'unknown prior setting ''%s''; the settings are %s', ...
                   name, strjoin ([fieldnames(shapes)', {'own_lag', 'tightness', 'cross', 'decay'}], ', '));
    end
    v = given.(name);
    if (~isnumeric (v) || ~isreal (v) || ~isequal (size (v), shapes.(name)) || ~all (isfinite (v(:))))
      input_error (fname, 'badValue', 'prior.%s must be a finite %d-by-%d matrix', name, shapes.(name));
    end
    prior.(name) = double (v);
  end
  if (isfield (given, 'nu0') && ~isfield (given, 'V0inv'))
    prior.V0inv = (prior.nu0 - n - 1) * ols.S;
  end
  if (any (prior.coef_sd(:) <= 0) || any (prior.A_beta <= 0) || any (prior.nu_gamma <= 0))
    input_error (fname, 'badValue', 'prior.coef_sd, prior.A_beta and prior.nu_gamma must be positive');
  end
  if (~(prior.C_dof > n - 1))
    input_error (fname, 'badValue', 'prior.C_dof = %g must exceed n - 1 = %d', prior.C_dof, n - 1);
  end
  if (~(prior.nu0 > n + 1))
    input_error (fname, 'badValue', 'prior.nu0 = %g must exceed n + 1 = %d', prior.nu0, n + 1);
  end
  for f = {'C_mean', 'V0inv'}
    M = prior.(f{1});
    [~, bad] = chol (M);
    if (bad || ~isequal (M, M.'))
      input_error (fname, 'notPosDef', 'prior.%s is not symmetric positive definite', f{1});
    end
  end
end
