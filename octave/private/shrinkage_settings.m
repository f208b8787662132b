% SHRINKAGE_SETTINGS  The settings of the default coefficient prior,
% checked (ariw:badValue) and removed from the given prior fields:
% own_lag (the prior mean of each series' own first lag, scalar or n-vector,
% default 0), tightness (prior sd of an own first lag, 0.2), cross (factor
% on the lags of other series, 0.5) and decay (lag l's sd falls as l^-decay, 1).
%
%   [s, given] = shrinkage_settings (fname, given, n)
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

