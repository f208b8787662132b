% PRIOR_CHECK  The prior of ariw_estimate: the default prior for data and
% their least-squares fit ols, with the fields of given (the option prior)
% in place of the defaults, each checked (ariw:badOption for an unknown
% field, ariw:badValue, ariw:notPosDef). The shrinkage
% settings among them (own_lag, tightness, cross, decay) shape the default
% coefficient prior.
%
%   prior = prior_check (fname, data, ols, given)
function prior = prior_check (fname, data, ols, given)
  n = data.n; k = 1 + data.p + n;
  [shrink, given] = shrinkage_settings (fname, given, n);
  prior = default_prior (data, ols, shrink);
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

% The shrinkage settings, checked and removed from the given prior fields:
% own_lag (the prior mean of each series' own first lag, scalar or n-vector,
% default 0), tightness (prior sd of an own first lag, 0.2), cross (factor
% on the lags of other series, 0.5) and decay (lag l's sd falls as l^-decay, 1).
function [s, given] = shrinkage_settings (fname, given, n)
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
      input_error (fname, 'badValue', 'prior.%s must be %s', name, what);
    end
    s.(name) = double (v(:)) .* ones (1 + (n - 1) * strcmp (name, 'own_lag'), 1);
  end
end

