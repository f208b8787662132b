% PLOT_FINISH  Write the figure h to file when file is not empty (the folder
% must exist), in the format its extension names: .png (100 dots per inch),
% .pdf or .svg (vector). Any other extension is refused (ariw:badValue)
% before anything is written.
%
%   plot_finish (h, file, fname)
function plot_finish (h, file, fname)
  if (isempty (file))
    return;
  end
  device = plot_format (file, fname);
  print (h, file, device{:});
end
