% PLOT_FORMAT  The print device of a figure file named FILE, from its
% extension: {'-dpng', '-r100'}, {'-dpdf'} or {'-dsvg'}. A file that is not
% text, has another extension or lies in a folder that does not exist is
% refused (ariw:badType, ariw:badValue), so that the plot functions can
% check FILE before they draw.
%
%   device = plot_format (file, fname)
function device = plot_format (file, fname)
  if (~ischar (file))
    input_error (fname, 'badType', 'file must be a file name; it is of class %s', class (file));
  end
  [folder, ~, ext] = fileparts (file);
  if (~isempty (folder) && ~exist (folder, 'dir'))
    input_error (fname, 'badValue', 'the folder of file %s does not exist', file);
  end
  switch (lower (ext))
    case '.png'
      device = {'-dpng', '-r100'};
    case '.pdf'
      device = {'-dpdf'};
    case '.svg'
      device = {'-dsvg'};
    otherwise
      input_error (fname, 'badValue', ['file %s: the extension names the format, one of .png, .pdf, .svg; ', ...
                   'it is ''%s'''], file, ext);
  end
end
