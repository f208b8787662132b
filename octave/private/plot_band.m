% PLOT_BAND  Draw a band from lo to hi (shaded) and the line mid over t in
% the current axes; returns the handle of the line.
%
%   l = plot_band (t, lo, mid, hi, color)
%
%   With lo or hi empty only the line is drawn.
function l = plot_band (t, lo, mid, hi, color)
  t = t(:).';
  held = ishold ();
  if (~isempty (lo) && ~isempty (hi))
    shade = 0.75 + 0.25 * color;          % the line's colour, lightened
    fill ([t fliplr(t)], [lo(:).' fliplr(hi(:).')], shade, 'EdgeColor', 'none');
    hold on;
  end
  l = plot (t, mid(:).', 'Color', color, 'LineWidth', 1.5);
  if (~held)
    hold off;
  end
end
