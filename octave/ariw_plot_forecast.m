% ARIW_PLOT_FORECAST  Fan chart of each series after its last observations.
%
%   h = ariw_plot_forecast (fc)
%   h = ariw_plot_forecast (fc, name, value, ...)
%
%   One panel per series: the last observations as a black line, then the
%   predictive median of ariw_forecast and its bands as a fan, the widest
%   band (the outermost quantiles) lightest, each inner pair of quantiles
%   darker, joined to the last observation.
%
%   Inputs:
%     fc   the result of ariw_forecast
%   Options (name, value):
%     'history'  how many of the last observations to show (default
%                max (4 h, 20), at most all of them)
%     'file'     write the figure to this file in the format its extension
%                names (.png, .pdf, .svg; the figure stays invisible); works headless
%     'title'    title of the figure (default: the horizon and the bands)
%   Output: h, the figure's handle.
%
%   Errors: ariw:badType (not a forecast), ariw:badOption (unknown option),
%   ariw:badValue (history, a missing folder, a file extension other than
%   .png, .pdf, .svg).
%
%   Example:
%     fc = struct ('horizon', (1:4)', 'dates', 2001 + (0:3)' / 4, 'names', {{'gdp'}}, ...
%                  'y_quantiles', cat (3, -(1:4), zeros (1, 4), 1:4), 'quantiles', [0.05 0.5 0.95], ...
%                  'last_y', sin ((1:20)' / 3), 'last_dates', 1996 + (0:19)' / 4);
%     ariw_plot_forecast (fc);
%
%   See also ariw_forecast, ariw_plot_paths.
function h = ariw_plot_forecast (fc, varargin)
  me = 'ariw_plot_forecast';
  if (nargin < 1)
    usage_error (me);
  end
  need = {'horizon', 'dates', 'names', 'y_quantiles', 'quantiles', 'last_y', 'last_dates'};
  if (~isstruct (fc) || ~all (isfield (fc, need)))
    input_error (me, 'badType', 'fc must be the result of ariw_forecast');
  end
  H = numel (fc.horizon);
  [T, n] = size (fc.last_y);
  opt = struct ('history', min (T, max (4 * H, 20)), 'file', '', 'title', '');
  opt = read_options (me, opt, varargin);
  need_scalar (me, 'history', opt.history, true);
  if (opt.history < 1 || opt.history > T)
    input_error (me, 'badValue', 'history must be between 1 and the %d observations; it is %g', T, opt.history);
  end
  q = fc.quantiles(:).';
  [q, order] = sort (q);
  Q = fc.y_quantiles(:, :, order);
  mid = find (abs (q - 0.5) == min (abs (q - 0.5)), 1);
  [unit, texts] = time_unit ([fc.last_dates(:); fc.dates(:)]);
  if (isempty (opt.title))
    pairs = floor (numel (q) / 2);
    widths = arrayfun (@(k) sprintf ('%.0f%%', 100 * (q(end+1-k) - q(k))), 1:pairs, 'UniformOutput', false);
    ahead = sprintf ('%d %s', H, unit.plural);
    if (strcmp (unit.name, 'period'))
      ahead = sprintf ('%d periods', H);
    end
    opt.title = sprintf ('Forecasts %s ahead (from %s): median and %s predictive bands', ahead, ...
                         texts{T + 1}, strjoin (widths, ', '));
  end
  tlabel = 'date';
  if (strcmp (unit.name, 'period'))
    tlabel = 'time index';
  end

  h = plot_figure (opt.file, me);
  cols = min (n, 2);
  ax = plot_panels (h, ceil (n / cols), cols, opt.title, true);
  past = T - opt.history + 1:T;
  tp = fc.last_dates(past).'; tf = fc.dates(:).';
  blue = [0 0.3 0.7];
  for i = 1:n
    axes (ax(i));
    hold on;
    last = fc.last_y(T, i);
    % outer pair first, each inner pair drawn over it, darker
    pairs = floor (numel (q) / 2);
    for k = 1:pairs
      shade = 1 - (1 - (0.75 + 0.25 * blue)) * (1 + (k - 1) / max (pairs, 1));
      lo = [last, reshape(Q(i, :, k), 1, H)];
      hi = [last, reshape(Q(i, :, end+1-k), 1, H)];
      t = [tp(end), tf];
      fill ([t fliplr(t)], [lo fliplr(hi)], shade, 'EdgeColor', 'none');
    end
    plot ([tp(end), tf], [last, reshape(Q(i, :, mid), 1, H)], 'Color', blue, 'LineWidth', 1.5);
    plot (tp, fc.last_y(past, i).', 'k-', 'LineWidth', 1);
    hold off;
    xlim ([tp(1), tf(end)]);
    title (fc.names{i}, 'Interpreter', 'none');
    ylabel ('level');
    if (i + cols > n)
      xlabel (tlabel);
    end
  end
  for k = n+1:numel (ax)
    set (ax(k), 'visible', 'off');
  end
  plot_finish (h, opt.file, me);
end

%!shared fc
%! fc = struct ('horizon', (1:4)', 'dates', 2001 + (0:3)' / 4, 'names', {{'gdp', 'cpi'}}, ...
%!              'y_quantiles', cat (3, -[1:4; 2:5], zeros (2, 4), [1:4; 2:5]), 'quantiles', [0.05 0.5 0.95], ...
%!              'last_y', [sin((1:30)' / 3), cos((1:30)' / 3)], 'last_dates', 1993.5 + (0:29)' / 4);

%!test
%! ## Each panel: the last observations, then the fan from the last one;
%! ## written as the extension asks (PNG, PDF).
%! f = [tempname() '.png'];
%! h = ariw_plot_forecast (fc, 'file', f, 'history', 8);
%! unwind_protect
%!   fid = fopen (f); magic = fread (fid, 8, 'uint8')'; fclose (fid);
%!   assert (magic, [137 80 78 71 13 10 26 10]);
%!   ax = findobj (h, 'type', 'axes');
%!   t = arrayfun (@(a) get (get (a, 'title'), 'string'), ax, 'UniformOutput', false);
%!   a = ax(strcmp (t, 'cpi'));
%!   l = findobj (a, 'type', 'line');
%!   x = get (l, 'xdata'); y = get (l, 'ydata');
%!   obs = cellfun (@numel, x) == 8; med = cellfun (@numel, x) == 5;
%!   assert (y{obs}, cos ((23:30) / 3), 1e-12);
%!   assert (y{med}, [cos(10), 0 0 0 0], 1e-12);
%!   assert (x{med}, [2000.75, 2001 + (0:3) / 4], 1e-12);
%!   p = findobj (a, 'type', 'patch');
%!   assert (sort (get (p, 'ydata'))', sort ([cos(10), -(2:5), 2:5, cos(10)]), 1e-12);
%!   heading = findobj (h, 'type', 'text');
%!   assert (any (strcmp (get (heading, 'string'), 'Forecasts 4 quarters ahead (from 2001Q1): median and 90% predictive bands')));
%! unwind_protect_cleanup
%!   close (h); unlink (f);
%! end_unwind_protect
%! f = [tempname() '.pdf'];
%! h = ariw_plot_forecast (fc, 'file', f);
%! fid = fopen (f); magic = fread (fid, 4, 'char=>char')'; fclose (fid);
%! close (h); unlink (f);
%! assert (magic, '%PDF');

%!error <fc must be the result of ariw_forecast> ariw_plot_forecast (struct ('a', 1))
%!error <history must be between 1 and the 30 observations> ariw_plot_forecast (fc, 'history', 40)
%!error <extension names the format> ariw_plot_forecast (fc, 'file', 'x.jpeg')
