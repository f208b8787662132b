% PLOT_FIGURE  A new figure for the toolbox's plots: invisible when it goes
% to a file or when there is no display (headless), visible otherwise.
%
%   h = plot_figure (file, fname)
%
%   A FILE that cannot be written in a format it names is refused first
%   (plot_format), before any figure is made.
%   With Octave's gnuplot toolkit (the one a headless Octave has) its
%   one-time advice to prefer another toolkit is not shown (the warning's
%   state is left as it was).
function h = plot_figure (file, fname)
  if (~isempty (file))
    plot_format (file, fname);
  end
  headless = isempty (getenv ('DISPLAY')) && isunix () && ~ismac ();
  visible = 'on';
  if (~isempty (file) || headless)
    visible = 'off';
  end
  if (exist ('OCTAVE_VERSION', 'builtin') && strcmp (graphics_toolkit (), 'gnuplot'))
    state = warning ('off', 'Octave:gnuplot-graphics');
    h = figure ('visible', visible);
    warning (state);
  else
    h = figure ('visible', visible);
  end
end
