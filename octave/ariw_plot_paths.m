% ARIW_PLOT_PATHS  Volatilities and correlations over time, with bands.
%
%   h = ariw_plot_paths (fit)
%   h = ariw_plot_paths (paths)
%   h = ariw_plot_paths (..., name, value, ...)
%
%   One panel per series shows its standard deviation sqrt(Sigma_t(i,i)) over
%   time, one panel per pair its correlation Sigma_t(i,j)/sqrt(Sigma_t(i,i)*Sigma_t(j,j)),
%   each as the middle quantile with a shaded band between the outer ones.
%   Each panel is titled by its series (name, or 'name1 and name2'), its
%   y axis says what it plots ('standard deviation', 'correlation'), and the
%   time axis of the lowest panels is labelled (option 'xlabel').
%
%   Inputs:
%     fit     the result of ariw_estimate: standard deviations from
%             fit.sigma_quantiles (n x n x T x 3; the square root keeps
%             quantiles), correlations from fit.corr_quantiles when present,
%             otherwise the correlation of fit.sigma_mean without a band
%     paths   n x n x T x D draws of the path (e.g. the p_sm of D sweeps); the
%             bands are quantiles across the D draws; D = 1 draws lines only
%   Options (name, value):
%     'file'       write the figure to this file in the format its extension names
%                  (.png, .pdf, .svg; the figure stays invisible); works headless
%     'names'      cellstr of series names (default fit.names, or y1, y2, ...)
%     'time'       T values for the horizontal axis (default fit.dates, or 1 ... T)
%     'truth'      n x n x T path drawn as a thin black line (a simulation's true path)
%     'quantiles'  for paths: band probabilities (default [0.05 0.5 0.95])
%     'title'      title of the figure
%     'xlabel'     label of the time axis (default 'date', or 'time index' when
%                  the times are consecutive row numbers)
%   Output: h, the figure's handle. Without a display (and with 'file') the
%   figure is invisible.
%
%   Errors: ariw:badType, ariw:badShape, ariw:badOption (unknown option), ariw:badValue (missing
%   folder, a file extension other than .png, .pdf, .svg).
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     Y = ariw_simulate (p, 80, 1);
%     fit = ariw_estimate (Y, 'draws', 50, 'burnin', 50, 'chains', 2, 'particles', 30, 'quiet', true);
%     ariw_plot_paths (fit, 'file', 'paths.png');
%     paths = repmat (eye (2), [1 1 50 20]) .* (1 + rand (1, 1, 50, 20));
%     ariw_plot_paths (paths, 'names', {'gdp', 'cpi'});
%
%   See also ariw_plot_irf, ariw_estimate, ariw_pg_update.
function h = ariw_plot_paths (x, varargin)
  me = 'ariw_plot_paths';
  if (nargin < 1)
    usage_error (me);
  end
  opt = struct ('file', '', 'names', {{}}, 'time', [], 'truth', [], ...
                'quantiles', [0.05 0.5 0.95], 'title', '', 'xlabel', '');
  opt = read_options (me, opt, varargin);

  if (isstruct (x))
    if (~isfield (x, 'sigma_quantiles'))
      input_error (me, 'badType', 'a fit must have the field sigma_quantiles (n x n x T x 3)');
    end
    Q = x.sigma_quantiles;
    [n, ~, T, nq] = size (Q);
    sd = zeros (n, T, nq);
    for i = 1:n
      sd(i, :, :) = sqrt (reshape (Q(i, i, :, :), 1, T, nq));
    end
    if (isfield (x, 'corr_quantiles'))
      rho = x.corr_quantiles;
    else
      rho = correlations (x.sigma_mean);
    end
    if (isempty (opt.names) && isfield (x, 'names'))
      opt.names = x.names;
    end
    if (isempty (opt.time) && isfield (x, 'dates') && numel (x.dates) == T)
      opt.time = x.dates;
    end
  else
    need_double (me, 'paths', x);
    if (ndims (x) > 4 || size (x, 1) ~= size (x, 2))
      input_error (me, 'badShape', 'paths must be n-by-n-by-T-by-D; it is %s', size_text (x));
    end
    [n, ~, T, D] = size (x);
    q = opt.quantiles;
    v = zeros (n, T, D);
    for i = 1:n
      v(i, :, :) = reshape (x(i, i, :, :), 1, T, D);
    end
    r = correlations (x);
    if (D > 1)
      sd = reshape (quantile (reshape (sqrt (v), n * T, D), q, 2), n, T, numel (q));
      rho = reshape (quantile (reshape (r, n * n * T, D), q, 2), n, n, T, numel (q));
    else
      sd = sqrt (v);
      rho = r;
    end
  end
  if (isempty (opt.time))
    opt.time = 1:T;
  end
  if (numel (opt.time) ~= T)
    input_error (me, 'badShape', 'time must have T = %d values; it has %d', T, numel (opt.time));
  end
  if (isempty (opt.names))
    opt.names = arrayfun (@(k) sprintf ('y%d', k), 1:n, 'UniformOutput', false);
  end
  if (numel (opt.names) ~= n)
    input_error (me, 'badShape', 'names must have n = %d entries; it has %d', n, numel (opt.names));
  end
  truth = opt.truth;
  if (~isempty (truth))
    need_size (me, 'truth', truth, [n n T], {'n', 'n', 'T'});
  end

  t = opt.time(:).';
  % row numbers (1 ... T, or the rows of Y after the lags) are an index, not dates
  tlabel = opt.xlabel;
  if (isempty (tlabel))
    tlabel = 'date';
    if (all (t == fix (t)) && all (diff (t) == 1) && t(1) <= T)
      tlabel = 'time index';
    end
  end

  h = plot_figure (opt.file, me);
  npanel = n + n * (n - 1) / 2;
  cols = min (npanel, max (n, 2));
  if (npanel == 3)
    cols = 3;
  end
  rows = ceil (npanel / cols);
  ax = plot_panels (h, rows, cols, opt.title, true);
  delete (ax(npanel+1:end));
  bottom = @(k) k + cols > npanel;      % the lowest panel of its column
  blue = [0 0.3 0.7];
  for i = 1:n
    axes (ax(i));
    band_panel (t, reshape (sd(i, :, :), T, []), blue);
    if (~isempty (truth))
      hold on; plot (t, sqrt (reshape (truth(i, i, :), 1, T)), 'k-', 'LineWidth', 0.75); hold off;
    end
    label_panel (opt.names{i}, 'standard deviation', tlabel, bottom (i));
  end
  k = n;
  red = [0.75 0.15 0.1];
  for i = 1:n
    for j = i+1:n
      k = k + 1;
      axes (ax(k));
      band_panel (t, reshape (rho(i, j, :, :), T, []), red);
      if (~isempty (truth))
        c = correlations (truth);
        hold on; plot (t, reshape (c(i, j, :), 1, T), 'k-', 'LineWidth', 0.75); hold off;
      end
      label_panel (sprintf ('%s and %s', opt.names{i}, opt.names{j}), 'correlation', tlabel, bottom (k));
    end
  end
  plot_finish (h, opt.file, me);
end

% A T-by-k panel: with k >= 2 columns, a band from the first to the last
% and the middle column as the line; with one column, just the line.
function band_panel (t, y, color)
  k = size (y, 2);
  if (k >= 2)
    plot_band (t, y(:, 1), y(:, ceil ((k + 1) / 2)), y(:, k), color);
  else
    plot_band (t, [], y(:, 1), [], color);
  end
  xlim ([t(1) t(end) + (t(end) == t(1))]);
end

% Title (series names, printed as typed), y label (what is plotted) and,
% on the lowest panel of a column, the time axis's label.
function label_panel (heading, what, tlabel, lowest)
  title (heading, 'Interpreter', 'none');
  ylabel (what);
  if (lowest)
    xlabel (tlabel);
  end
end

% Correlation matrices of every n-by-n slice of S (any trailing dimensions).
function r = correlations (S)
  sz = size (S);
  n = sz(1);
  S = reshape (S, n, n, []);
  r = zeros (size (S));
  for k = 1:size (S, 3)
    d = sqrt (diag (S(:, :, k)));
    r(:, :, k) = S(:, :, k) ./ (d * d.');
  end
  r = reshape (r, sz);
end

%!shared fit, file
%! T = 30; n = 2;
%! base = [1 0.3; 0.3 0.5];
%! Q = zeros (n, n, T, 3);
%! for k = 1:3
%!   Q(:, :, :, k) = repmat (base * (0.5 + 0.25 * k), [1 1 T]);
%! end
%! fit = struct ('sigma_quantiles', Q, 'sigma_mean', Q(:, :, :, 2), 'names', {{'gdp', 'cpi'}}, ...
%!               'dates', 1990 + (0:T-1)' / 4);
%! file = [tempname() '.png'];

%!test
%! % Headless: the figure goes to a PNG file; the panels show sqrt of the
%! % variance quantiles and the correlation of the mean.
%! h = ariw_plot_paths (fit, 'file', file, 'title', 'test');
%! unwind_protect
%!   info = dir (file);
%!   assert (numel (info), 1);
%!   assert (info.bytes > 1000);
%!   fid = fopen (file, 'r'); magic = fread (fid, 8, 'uint8').'; fclose (fid);
%!   assert (magic, [137 80 78 71 13 10 26 10]);      % a PNG signature
%!   img = imread (file);
%!   assert (size (img, 3), 3);
%!   assert (numel (unique (img(:))) > 2);           % not blank
%!   ax = findobj (h, 'type', 'axes');
%!   titles = get (cell2mat (get (ax, 'title')), 'string');
%!   assert (sort (titles(! cellfun ('isempty', titles))), sort ({'gdp'; 'cpi'; 'gdp and cpi'}));
%!   sd_ax = ax(strcmp (titles, 'cpi'));
%!   l = findobj (sd_ax, 'type', 'line');
%!   assert (get (l, 'ydata'), sqrt (0.5 * 1.0) * ones (1, 30), 1e-12);
%!   c_ax = ax(strcmp (titles, 'gdp and cpi'));
%!   assert (get (findobj (c_ax, 'type', 'line'), 'ydata'), 0.3 / sqrt (0.5) * ones (1, 30), 1e-12);
%!   % what each axis shows: the quantity, and the dates on the lowest panels
%!   label = @(a, which) get (get (a, which), 'string');
%!   assert (label (sd_ax, 'ylabel'), 'standard deviation');
%!   assert (label (c_ax, 'ylabel'), 'correlation');
%!   assert ({label(sd_ax, 'xlabel'), label(c_ax, 'xlabel')}, {'date', 'date'});
%!   assert (isempty (findobj (c_ax, 'type', 'patch')));  % no correlation band without corr_quantiles
%!   assert (numel (findobj (sd_ax, 'type', 'patch')), 1);
%!   assert (get (l, 'xdata'), 1990 + (0:29) / 4);     % the fit's dates on the time axis
%!   assert (get (get (sd_ax, 'title'), 'interpreter'), 'none');   % names like real_gdp print as typed
%! unwind_protect_cleanup
%!   close (h);
%!   delete (file);
%! end_unwind_protect

%!test
%! % Draws of the path: bands are quantiles across draws, truth is a black line.
%! T = 10; D = 9;
%! s = reshape (1:D, 1, 1, 1, D);
%! paths = repmat ([1 0; 0 1], [1 1 T D]) .* repmat (s, [2 2 T 1]) + repmat ([0 0.5; 0.5 0], [1 1 T D]);
%! h = ariw_plot_paths (paths, 'quantiles', [0.1 0.5 0.9], 'truth', paths(:, :, :, 5));
%! unwind_protect
%!   ax = findobj (h, 'type', 'axes');
%!   titles = get (cell2mat (get (ax, 'title')), 'string');
%!   sd_ax = ax(strcmp (titles, 'y1'));
%!   lines = findobj (sd_ax, 'type', 'line');
%!   assert (numel (lines), 2);
%!   y = cell2mat (get (lines, 'ydata'));
%!   assert (y, sqrt (5) * ones (2, T), 1e-12);        % median draw and the truth
%!   patch = findobj (sd_ax, 'type', 'patch');
%!   yp = get (patch, 'ydata');
%!   assert (min (yp), quantile (sqrt (1:D), 0.1), 1e-12);
%!   assert (max (yp), quantile (sqrt (1:D), 0.9), 1e-12);
%!   % times 1 ... T are row numbers
%!   xl = arrayfun (@(a) get (get (a, 'xlabel'), 'string'), ax, 'UniformOutput', false);
%!   assert (xl, repmat ({'time index'}, 3, 1));
%! unwind_protect_cleanup
%!   close (h);
%! end_unwind_protect
%! % three series: standard deviations above, correlations below; only the
%! % lower row labels the time axis, here as given
%! h = ariw_plot_paths (repmat (eye (3), [1 1 T]), 'xlabel', 'quarter');
%! unwind_protect
%!   ax = findobj (h, 'type', 'axes');
%!   label = @(which) arrayfun (@(a) get (get (a, which), 'string'), ax, 'UniformOutput', false);
%!   t = label ('title'); x = label ('xlabel'); y = label ('ylabel');
%!   sd = ismember (t, {'y1', 'y2', 'y3'}); co = ismember (t, {'y1 and y2', 'y1 and y3', 'y2 and y3'});
%!   assert ([sum(sd) sum(co)], [3 3]);
%!   assert ([x(sd); x(co)], [repmat({''}, 3, 1); repmat({'quarter'}, 3, 1)]);
%!   assert ([y(sd); y(co)], [repmat({'standard deviation'}, 3, 1); repmat({'correlation'}, 3, 1)]);
%! unwind_protect_cleanup
%!   close (h);
%! end_unwind_protect

%!test
%! % With fit.corr_quantiles the correlation panel has its band too.
%! f = fit;
%! f.corr_quantiles = repmat (reshape ([0.1 0.2 0.4], 1, 1, 1, 3), [2 2 30 1]);
%! h = ariw_plot_paths (f);
%! unwind_protect
%!   ax = findobj (h, 'type', 'axes');
%!   titles = get (cell2mat (get (ax, 'title')), 'string');
%!   c_ax = ax(strcmp (titles, 'gdp and cpi'));
%!   assert (get (findobj (c_ax, 'type', 'line'), 'ydata'), 0.2 * ones (1, 30));
%!   yp = get (findobj (c_ax, 'type', 'patch'), 'ydata');
%!   assert ([min(yp) max(yp)], [0.1 0.4]);
%! unwind_protect_cleanup
%!   close (h);
%! end_unwind_protect

%!error <paths must be n-by-n-by-T-by-D> ariw_plot_paths (ones (2, 3, 4))
%!error <names must have n = 2 entries> ariw_plot_paths (fit, 'names', {'a'})
%!error <unknown option> ariw_plot_paths (fit, 'colour', 'red')
%!error <folder of file> ariw_plot_paths (fit, 'file', '/nonexistent/dir/x.png')
