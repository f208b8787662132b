% PLOT_FINISH  Write the figure h to file when file is not empty (the folder
% must exist), in the format its extension names: .png (100 dots per inch),
% .pdf or .svg (vector). Any other extension is refused (ariw:badValue)
% before anything is written. The file is printed under a temporary name
% and renamed (save_verified), so it is never left half written.
%
%   plot_finish (h, file, fname)
function plot_finish (h, file, fname)
  if (isempty (file))
    return;
  end
  device = plot_format (file, fname);
  save_verified (file, @(tmp) print (h, tmp, device{:}));
end
