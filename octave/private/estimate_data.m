% ESTIMATE_DATA  The data of ariw_estimate as the model uses them: Y (a
% T-by-n matrix or the name of a CSV file) and the options o (lags,
% exogenous, names, dates, exogenous_names), checked. data holds y (the rows
% after the first lags), x (their lags, then the exogenous columns), n, p,
% T, lags, q (exogenous columns), names, exogenous_names and dates (of the
% rows of y).
%
%   data = estimate_data (fname, Y, o)
function data = estimate_data (fname, Y, o)
  csv_names = {}; csv_dates = [];
  if (ischar (Y))
    [Y, csv_names, csv_dates] = ariw_read_csv (Y);
  end
  if (~isnumeric (Y) || ~isreal (Y))
    input_error (fname, 'badType', 'Y must be a real T-by-n matrix or the name of a CSV file');
  end
  if (ndims (Y) ~= 2 || isempty (Y))
    input_error (fname, 'badShape', 'Y must be a real T-by-n matrix or the name of a CSV file; it is %s', ...
                 size_text (Y));
  end
  Y = double (Y);
  [Tall, n] = size (Y);
  bad = find (any (~isfinite (Y), 2));
  if (~isempty (bad))
    input_error (fname, 'missingData', 'Y has NaN or Inf in %s: missing observations are not supported', ...
                 row_list (bad));
  end
  Z = double (o.exogenous);
  if (~isempty (Z) && (size (Z, 1) ~= Tall || ndims (Z) ~= 2))
    input_error (fname, 'badShape', 'exogenous must have one row per row of Y (%d); it is %d-by-%d', ...
                 Tall, size (Z, 1), size (Z, 2));
  end
  badz = find (any (~isfinite (Z), 2));
  if (~isempty (badz))
    input_error (fname, 'missingData', 'exogenous has NaN or Inf in %s', row_list (badz));
  end
  q = size (Z, 2); L = o.lags;
  p = n * L + q; kc = 1 + p + n;
  T = Tall - L;
  if (T < kc + 2)
    input_error (fname, 'tooFewObservations', ...
                 'Y has %d rows; with lags = %d, %d series and %d exogenous columns at least %d rows are needed', ...
                 Tall, L, n, q, L + kc + 2);
  end
  names = o.names;
  if (isempty (names))
    names = csv_names;
  end
  if (isempty (names))
    names = arrayfun (@(i) sprintf ('y%d', i), 1:n, 'UniformOutput', false);
  end
  if (~iscellstr (names))
    input_error (fname, 'badType', 'names must be a cellstr of %d series names', n);
  elseif (numel (names) ~= n)
    input_error (fname, 'badShape', 'names must be a cellstr of %d series names; it has %d', n, numel (names));
  end
  dates = o.dates;
  if (isempty (dates))
    dates = csv_dates;
  end
  if (isempty (dates))
    dates = (1:Tall)';
  end
  if (numel (dates) ~= Tall)
    input_error (fname, 'badShape', 'dates must have one entry per row of Y (%d)', Tall);
  end
  X = zeros (T, p);
  for l = 1:L
    X(:, (l-1)*n + (1:n)) = Y(L+1-l:Tall-l, :);
  end
  if (q > 0)
    X(:, n*L + (1:q)) = Z(L+1:end, :);
  end
  y = Y(L+1:end, :);
  flat = find (all (y == y(1,:), 1));
  if (~isempty (flat))
    where = '';
    if (L > 0)
      where = sprintf (' after the first %d rows (the lags)', L);
    end
    input_error (fname, 'constantSeries', 'series %s is constant%s: it has no variance to model; leave it out', ...
                 strjoin (names(flat), ', '), where);
  end
  dates = dates(L+1:end);
  exo_names = exogenous_names (fname, o.exogenous_names, q);
  data = struct ('y', y, 'x', X, 'n', n, 'p', p, 'T', T, 'lags', L, 'q', q, ...
                 'names', {names(:).'}, 'exogenous_names', {exo_names}, 'dates', dates(:));
end

function names = exogenous_names (fname, names, q)
  if (isempty (names))
    names = arrayfun (@(r) sprintf ('z%d', r), 1:q, 'UniformOutput', false);
  end
  if (~iscellstr (names))
    input_error (fname, 'badType', 'exogenous_names must be a cellstr of %d names (one per exogenous column)', q);
  elseif (numel (names) ~= q)
    input_error (fname, 'badShape', 'exogenous_names must be a cellstr of %d names (one per exogenous column); it has %d', ...
                 q, numel (names));
  end
  names = names(:).';
end
