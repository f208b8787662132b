% INPUT_ERROR  Raise the error ariw:<kind> with a message that starts with the
% name of the toolbox function the user called.
%
%   input_error (fname, kind, fmt, ...)
function input_error (fname, kind, fmt, varargin)
  error (['ariw:' kind], ['%s: ' fmt], fname, varargin{:});
end
