% PLOT_FINISH  Print the figure h to file as PNG when file is not empty
% (the folder must exist), at 100 dots per inch.
%
%   plot_finish (h, file, fname)
function plot_finish (h, file, fname)
  if (isempty (file))
    return;
  end
  if (~ischar (file))
    input_error (fname, 'badType', 'file must be a file name; it is of class %s', class (file));
  end
  folder = fileparts (file);
  if (~isempty (folder) && ~exist (folder, 'dir'))
    input_error (fname, 'badValue', 'the folder of file %s does not exist', file);
  end
  print (h, file, '-dpng', '-r100');
end
