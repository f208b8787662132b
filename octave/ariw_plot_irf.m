% ARIW_PLOT_IRF  Impulse responses with bands.
%
%   h = ariw_plot_irf (irf)
%   h = ariw_plot_irf (irf, name, value, ...)
%
%   One row of panels per series: the response of its log-variance, of its
%   variance and of its level over the horizons, as the middle quantile
%   across draws with a shaded band between the outer ones (a single draw
%   gives lines only), with the zero line for reference. Each panel is
%   titled by the quantity and the series, its y axis names the quantity and
%   the x axis the horizon in the data's unit (quarters, months, days); the
%   figure's title says what the shock is and its size. A series the shock
%   cannot move under the recursive identification (irf.responds) gets a
%   sentence saying so instead of a flat line.
%
%   Inputs:
%     irf   the result of ariw_irf
%   Options (name, value):
%     'file'   write the figure to this file in the format its extension names
%              (.png, .pdf, .svg; the figure stays invisible); works headless
%     'show'   cellstr of what to plot, any of 'logvar', 'var', 'level'
%              (default all three)
%     'names'  cellstr of series names (default irf.names)
%     'title'  title of the figure (default: the shock, its size and the bands)
%   Output: h, the figure's handle. Without a display (and with 'file') the
%   figure is invisible.
%
%   Errors: ariw:badType, ariw:badShape, ariw:badOption (unknown option),
%   ariw:badValue (a file extension other than .png, .pdf, .svg).
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     irf = ariw_irf (p, 'shock', 1, 'horizon', 12, 'paths', 200, 'seed', 1);   % or a fit
%     ariw_plot_irf (irf, 'file', 'irf.png');
%
%   See also ariw_irf, ariw_plot_paths.
function h = ariw_plot_irf (irf, varargin)
  me = 'ariw_plot_irf';
  if (nargin < 1)
    usage_error (me);
  end
  if (~isstruct (irf) || ~all (isfield (irf, {'horizon', 'logvar_bands', 'var_bands', 'level_bands'})))
    input_error (me, 'badType', 'irf must be the result of ariw_irf');
  end
  opt = struct ('file', '', 'show', {{'logvar', 'var', 'level'}}, 'names', {irf.names}, 'title', '');
  opt = read_options (me, opt, varargin);
  if (ischar (opt.show))
    opt.show = {opt.show};
  end
  labels = struct ('logvar', 'log variance', 'var', 'variance', 'level', 'level');
  bad = setdiff (opt.show, fieldnames (labels));
  if (~isempty (bad) || isempty (opt.show))
    input_error (me, 'badValue', 'show must list some of logvar, var, level');
  end
  n = size (irf.logvar_bands, 1);
  if (numel (opt.names) ~= n)
    input_error (me, 'badShape', 'names must have n = %d entries; it has %d', n, numel (opt.names));
  end
  if (isempty (opt.title))
    opt.title = default_title (irf);
  end
  unit = 'periods';
  if (isfield (irf, 'unit'))
    unit = irf.unit;
  end

  h = plot_figure (opt.file, me);
  cols = numel (opt.show);
  ax = plot_panels (h, n, cols, opt.title, true);
  t = irf.horizon(:).';
  colors = struct ('logvar', [0 0.3 0.7], 'var', [0.1 0.5 0.2], 'level', [0.75 0.15 0.1]);
  for i = 1:n
    for c = 1:cols
      what = opt.show{c};
      b = irf.([what '_bands']);
      axes (ax((i - 1) * cols + c));
      heading = sprintf ('%s of %s', labels.(what), opt.names{i});
      if (isfield (irf, 'responds') && ~irf.responds.(what)(i))
        no_response (heading, irf, labels.(what), opt.names{i});
        continue;
      end
      y = reshape (b(i, :, :), numel (t), []);
      k = size (y, 2);
      if (k >= 2 && any (y(:, 1) ~= y(:, k)))
        plot_band (t, y(:, 1), y(:, ceil ((k + 1) / 2)), y(:, k), colors.(what));
      else
        plot_band (t, [], y(:, ceil ((k + 1) / 2)), [], colors.(what));
      end
      hold on; plot (t([1 end]), [0 0], 'k:'); hold off;
      xlim ([t(1) max(t(end), t(1) + 1)]);
      title (heading, 'Interpreter', 'none');
      ylabel (labels.(what));
      if (i == n)
        xlabel (sprintf ('horizon (%s)', unit));
      end
    end
  end
  plot_finish (h, opt.file, me);
end

% The figure's title: the shock in words, its size and the bands.
function t = default_title (irf)
  if (isfield (irf, 'shock_text'))
    what = sprintf ('one-s.d. shock to %s (Sigma(%d,%d), recursive in vech order)', irf.shock_text, ...
                    irf.shock(1), irf.shock(2));
  else
    what = sprintf ('a shock to Sigma(%d,%d)', irf.shock(1), irf.shock(2));
  end
  t = sprintf ('Responses to a %s', what);
  if (isfield (irf, 'shock_size'))
    t = sprintf ('%s of size %.3g', t, irf.shock_size);
  end
  q = irf.quantiles;
  if (numel (q) >= 2 && isfield (irf, 'draws') && irf.draws > 1)
    t = sprintf ('%s; median and %.0f%% band', t, 100 * (max (q) - min (q)));
  end
end

% A panel that says in words why there is nothing to draw.
function no_response (heading, irf, quantity, name)
  set (gca (), 'visible', 'off');
  % one string per line: gnuplot refuses a newline inside a label
  lines = {sprintf('%s: no response', heading), ...
           sprintf('the recursive (Cholesky) shock to Sigma(%d,%d)', irf.shock(1), irf.shock(2)), ...
           sprintf('leaves the %s of %s unchanged', quantity, name)};
  for k = 1:numel (lines)
    text (0.5, 0.5 + 0.13 * ((numel (lines) + 1) / 2 - k), lines{k}, 'HorizontalAlignment', 'center', ...
          'Interpreter', 'none', 'FontSize', 9, 'Units', 'normalized');
  end
end

%!shared irf
%! H = 8; n = 2; R = 5;
%! irf.horizon = (1:H).';
%! irf.shock = [1 1];
%! irf.names = {'gdp', 'cpi'};
%! irf.unit = 'quarters'; irf.draws = R;
%! irf.logvar = repmat (reshape (1:R, 1, 1, R), [n H 1]) .* repmat (0.9 .^ (0:H-1), [n 1 R]);
%! irf.var = 2 * irf.logvar;
%! irf.level = -irf.logvar;
%! q = [0.05 0.5 0.95];
%! irf.quantiles = q;
%! for f = {'logvar', 'var', 'level'}
%!   x = irf.(f{1});
%!   irf.([f{1} '_bands']) = reshape (quantile (reshape (x, n * H, R), q, 2), n, H, 3);
%! end

%!test
%! % Headless to PNG; each panel shows the median response and its band.
%! file = [tempname() '.png'];
%! h = ariw_plot_irf (irf, 'file', file);
%! unwind_protect
%!   fid = fopen (file, 'r'); magic = fread (fid, 8, 'uint8').'; fclose (fid);
%!   assert (magic, [137 80 78 71 13 10 26 10]);
%!   ax = findobj (h, 'type', 'axes');
%!   titles = get (cell2mat (get (ax, 'title')), 'string');
%!   keep = ! cellfun ('isempty', titles);
%!   assert (sort (titles(keep)), sort ({'log variance of gdp'; 'variance of gdp'; 'level of gdp'; ...
%!                                       'log variance of cpi'; 'variance of cpi'; 'level of cpi'}));
%!   a = ax(strcmp (titles, 'level of cpi'));
%!   assert (get (get (a, 'xlabel'), 'string'), 'horizon (quarters)');
%!   assert (get (get (a, 'ylabel'), 'string'), 'level');
%!   lines = findobj (a, 'type', 'line');
%!   y = get (lines, 'ydata');
%!   med = y{cellfun (@(v) numel (v) == 8, y)};
%!   assert (med, -3 * 0.9 .^ (0:7), 1e-12);
%!   yp = get (findobj (a, 'type', 'patch'), 'ydata');
%!   assert (sort (yp(:)).', sort ([irf.level_bands(2, :, 1) irf.level_bands(2, :, 3)]), 1e-12);
%! unwind_protect_cleanup
%!   close (h);
%!   delete (file);
%! end_unwind_protect

%!test
%! % A single draw: lines only; 'show' picks the columns.
%! one = irf;
%! for f = {'logvar', 'var', 'level'}
%!   one.([f{1} '_bands']) = repmat (irf.(f{1})(:, :, 1), [1 1 3]);
%! end
%! h = ariw_plot_irf (one, 'show', 'logvar');
%! unwind_protect
%!   ax = findobj (h, 'type', 'axes');
%!   assert (isempty (findobj (h, 'type', 'patch')));
%!   titles = get (cell2mat (get (ax, 'title')), 'string');
%!   assert (nnz (! cellfun ('isempty', titles)), 2);
%! unwind_protect_cleanup
%!   close (h);
%! end_unwind_protect

%!test
%! % A series the shock cannot move: a sentence instead of a flat line; the
%! % title says what the shock is and its size.
%! two = irf;
%! two.shock = [2 2]; two.shock_text = 'the variance of cpi'; two.shock_size = 0.25;
%! two.responds = struct ('logvar', [false; true], 'var', [false; true], 'level', [true; true]);
%! h = ariw_plot_irf (two);
%! unwind_protect
%!   txt = get (findobj (h, 'type', 'text'), 'string');
%!   assert (sum (strcmp (txt, 'log variance of gdp: no response')), 1);
%!   assert (sum (strcmp (txt, 'leaves the variance of gdp unchanged')), 1);
%!   assert (any (strcmp (txt, ['Responses to a one-s.d. shock to the variance of cpi (Sigma(2,2), recursive ', ...
%!                              'in vech order) of size 0.25; median and 90% band'])), strjoin (txt', ' | '));
%!   ax = findobj (h, 'type', 'axes');
%!   titles = get (cell2mat (get (ax, 'title')), 'string');
%!   assert (! any (strcmp (titles, 'log variance of gdp')));
%!   assert (any (strcmp (titles, 'level of gdp')));
%! unwind_protect_cleanup
%!   close (h);
%! end_unwind_protect

%!error <irf must be the result of ariw_irf> ariw_plot_irf (struct ('a', 1))
%!error <show must list> ariw_plot_irf (irf, 'show', {'vol'})
