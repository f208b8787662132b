% [unit, texts] = time_unit (dates)
% The frequency of a fit's dates and the dates as text. DATES are numbers as
% ariw_read_csv gives them: year + (quarter - 1)/4, year + (month - 1)/12,
% whole years, year + (day of year - 1)/days in the year, day numbers
% (datenum), or row numbers. UNIT is a struct: name ('quarter', 'month',
% 'year', 'day' or 'period' when the spacing says nothing), plural (for axis
% labels: 'quarters') and step (the spacing in the dates' own numbers);
% TEXTS (cellstr, one per date) are 1973Q1, 1973-02, 1973, 1973-02-15 or
% the number itself.
function [unit, texts] = time_unit (dates)
  d = double (dates(:));
  step = NaN;
  if (numel (d) >= 2)
    step = median (diff (d));
  end
  on_grid = @(k) all (abs (k * d - round (k * d)) < 1e-6);
  name = 'period';
  if (abs (step - 0.25) < 1e-6 && on_grid (4))
    name = 'quarter';
  elseif (abs (step - 1 / 12) < 1e-6 && on_grid (12))
    name = 'month';
  elseif (abs (step - 1) < 1e-9 && on_grid (1) && d(1) >= 1000 && d(end) <= 3000)
    name = 'year';
  elseif (step > 1 / 370 && step < 1 / 200 && d(1) >= 1000)
    name = 'day';                       % year fractions, daily or business daily
  elseif (step >= 1 && step <= 1.5 && d(1) > 500000)
    name = 'day';                       % day numbers (datenum)
  end
  unit = struct ('name', name, 'plural', [name 's'], 'step', step);
  if (nargout < 2)
    return;
  end
  texts = cell (numel (d), 1);
  for t = 1:numel (d)
    y = floor (d(t) + 1e-9);
    switch (name)
      case 'quarter'
        texts{t} = sprintf ('%dQ%d', y, round (4 * (d(t) - y)) + 1);
      case 'month'
        texts{t} = sprintf ('%d-%02d', y, round (12 * (d(t) - y)) + 1);
      case 'year'
        texts{t} = sprintf ('%d', round (d(t)));
      case 'day'
        if (d(t) > 500000)
          texts{t} = datestr (d(t), 'yyyy-mm-dd');
        else
          first = datenum (y, 1, 1);
          texts{t} = datestr (first + round ((d(t) - y) * (datenum (y + 1, 1, 1) - first)), 'yyyy-mm-dd');
        end
      otherwise
        texts{t} = sprintf ('%g', d(t));
    end
  end
end

%!test
%! ## Each frequency by its spacing, and its dates as text.
%! cases = {1973 + (0:7)' / 4,            'quarter', {'1973Q1', '1974Q4'};
%!          1973.5 + (0:23)' / 12,        'month',   {'1973-07', '1975-06'};
%!          (1950:1990)',                 'year',    {'1950', '1990'};
%!          (1:40)',                      'period',  {'1', '40'};
%!          datenum(2020,1,1) + (0:30)',   'day',   {'2020-01-01', '2020-01-31'};
%!          2021 + (0:9)' / 365,          'day',     {'2021-01-01', '2021-01-10'};
%!          [3; 7.5; 9],                  'period',  {'3', '9'}};
%! for c = 1:rows (cases)
%!   [u, s] = time_unit (cases{c,1});
%!   assert (u.name, cases{c,2});
%!   assert (u.plural, [cases{c,2} 's']);
%!   assert (s([1 end])', cases{c,3});
%! endfor
