% NEED_SIZE  x must be a real double array of the given extents (ariw:badShape).
%
%   need_size (fname, name, x, want, labels)
%   need_size (fname, name, x, want, labels, atleast)
%
%   want(d) is the required extent of dimension d and labels{d} its name in
%   the user's terms ('n', 'T', 'n(n-1)/2', or '1'). Where atleast(d) is
%   true, extent d may be larger. Dimensions beyond numel (want) must be 1.
%   Messages read "A must be n-by-n = 3-by-3; it is 2-by-3" or "pg_uu must
%   have at least N = 50 rows and T = 40 columns; it is 40-by-50".
function need_size (fname, name, x, want, labels, atleast)
  if (nargin < 6)
    atleast = false (size (want));
  end
  need_double (fname, name, x);
  k = numel (want);
  s = size (x);
  s(end+1:k) = 1;
  ok = numel (s) == k || all (s(k+1:end) == 1);
  s = s(1:k);
  ok = ok && all (s(~atleast) == want(~atleast)) && all (s(atleast) >= want(atleast));
  if (ok)
    return;
  end
  parts = cell (1, k);
  for d = 1:k
    if (strcmp (labels{d}, sprintf ('%d', want(d))))
      parts{d} = labels{d};
    else
      parts{d} = sprintf ('%s = %d', labels{d}, want(d));
    end
  end
  if (~any (atleast))
    shape = sprintf ('%s-by-', labels{:});
    vals = sprintf ('%d-by-', want);
    input_error (fname, 'badShape', '%s must be %s = %s; it is %s', name, shape(1:end-4), ...
          vals(1:end-4), size_text (x));
  end
  words = {'rows', 'columns', 'slices', 'pages'};
  clauses = cell (1, k);
  for d = 1:k
    if (all (atleast))
      clauses{d} = sprintf ('%s %s', parts{d}, words{d});
    elseif (atleast(d))
      clauses{d} = sprintf ('at least %s %s', parts{d}, words{d});
    else
      clauses{d} = sprintf ('exactly %s %s', parts{d}, words{d});
    end
  end
  if (k == 1)
    list = clauses{1};
  else
    list = [sprintf('%s, ', clauses{1:end-1})];
    list = [list(1:end-2) ' and ' clauses{end}];
  end
  if (all (atleast))
    list = ['at least ' list];
  end
  input_error (fname, 'badShape', '%s must have %s; it is %s', name, list, size_text (x));
end
