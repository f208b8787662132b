% ARIW_PLOT_IRF  Impulse responses with bands.
%
%   h = ariw_plot_irf (irf)
%   h = ariw_plot_irf (irf, name, value, ...)
%
%   One row of panels per series: the response of its log-variance, of its
%   variance and of its level over the horizons, as the middle quantile
%   across draws with a shaded band between the outer ones (a single draw
%   gives lines only), with the zero line for reference.
%
%   Inputs:
%     irf   the result of ariw_irf
%   Options (name, value):
%     'file'   write the figure to this file in the format its extension names
%              (.png, .pdf, .svg; the figure stays invisible); works headless
%     'show'   cellstr of what to plot, any of 'logvar', 'var', 'level'
%              (default all three)
%     'names'  cellstr of series names (default irf.names)
%     'title'  title of the figure (default: the shocked element)
%   Output: h, the figure's handle. Without a display (and with 'file') the
%   figure is invisible.
%
%   Errors: ariw:badType, ariw:badShape, ariw:badOption (unknown option),
%   ariw:badValue (a file extension other than .png, .pdf, .svg).
%
%   Example:
%     irf = ariw_irf (fit, 'shock', [1 1], 'horizon', 20);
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
    opt.title = sprintf ('Responses to an impulse to Sigma(%d,%d)', irf.shock(1), irf.shock(2));
  end

  h = plot_figure (opt.file, me);
  cols = numel (opt.show);
  ax = plot_panels (h, n, cols, opt.title);
  t = irf.horizon(:).';
  colors = struct ('logvar', [0 0.3 0.7], 'var', [0.1 0.5 0.2], 'level', [0.75 0.15 0.1]);
  for i = 1:n
    for c = 1:cols
      what = opt.show{c};
      b = irf.([what '_bands']);
      axes (ax((i - 1) * cols + c));
      y = reshape (b(i, :, :), numel (t), []);
      k = size (y, 2);
      if (k >= 2 && any (y(:, 1) ~= y(:, k)))
        plot_band (t, y(:, 1), y(:, ceil ((k + 1) / 2)), y(:, k), colors.(what));
      else
        plot_band (t, [], y(:, ceil ((k + 1) / 2)), [], colors.(what));
      end
      hold on; plot (t([1 end]), [0 0], 'k:'); hold off;
      xlim ([t(1) max(t(end), t(1) + 1)]);
      title (sprintf ('%s %s', labels.(what), opt.names{i}), 'Interpreter', 'none');
      if (i == n)
        xlabel ('horizon');
      end
    end
  end
  plot_finish (h, opt.file, me);
end

%!shared irf
%! H = 8; n = 2; R = 5;
%! irf.horizon = (1:H).';
%! irf.shock = [1 1];
%! irf.names = {'gdp', 'cpi'};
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
%!   assert (sort (titles(keep)), sort ({'log variance gdp'; 'variance gdp'; 'level gdp'; ...
%!                                       'log variance cpi'; 'variance cpi'; 'level cpi'}));
%!   a = ax(strcmp (titles, 'level cpi'));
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

%!error <irf must be the result of ariw_irf> ariw_plot_irf (struct ('a', 1))
%!error <show must list> ariw_plot_irf (irf, 'show', {'vol'})
