% PLOT_PANELS  A grid of rows-by-cols axes in the figure h, sized so that
% every panel stays readable on screen and in print, with room at the top
% for the figure's title when it is not empty and, with ylabels true, at
% the left of each panel for a y label. Returns the axes handles, row by row.
%
%   ax = plot_panels (h, rows, cols, heading)
%   ax = plot_panels (h, rows, cols, heading, ylabels)
function ax = plot_panels (h, rows, cols, heading, ylabels)
  if (nargin < 5)
    ylabels = false;
  end
  margin = 0.12 + 0.07 * ylabels;           % of a panel's width
  width = 3.6 * cols;                       % inches
  lines = {};
  if (~isempty (heading))
    lines = heading_lines (heading, width);
  end
  head = (0.25 + 0.25 * numel (lines)) * ~isempty (lines);   % inches
  height = 2.6 * rows + head;
  set (h, 'paperunits', 'inches', 'paperposition', [0 0 width height], ...
       'papersize', [width height]);
  pos = get (h, 'position');
  set (h, 'position', [pos(1:2) 100*width 100*height]);
  top = 1 - head / height;
  ax = zeros (1, rows * cols);
  for k = 1:rows*cols
    r = ceil (k / cols);
    c = k - (r - 1) * cols;
    left = (c - 1) / cols + margin / cols;
    bottom = top - r * top / rows + 0.16 * top / rows;
    ax(k) = axes ('parent', h, 'position', [left bottom (0.92-margin)/cols 0.68*top/rows]);
  end
  if (~isempty (heading))
    a = axes ('parent', h, 'position', [0 top 1 1-top], 'visible', 'off');
    % One text per line: gnuplot, a headless Octave's toolkit, takes
    % neither a cell array of lines nor a newline inside a text.
    for k = 1:numel (lines)
      text (0.5, 1 - (k - 0.4) / (numel (lines) + 0.6), lines{k}, 'parent', a, ...
            'HorizontalAlignment', 'center', 'Interpreter', 'none', 'FontWeight', 'bold', 'FontSize', 12);
    end
  end
end
