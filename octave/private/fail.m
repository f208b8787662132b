% FAIL  Raise the error ariw:<kind> with a message that starts with the
% name of the toolbox function the user called.
%
%   fail (fname, kind, fmt, ...)
function fail (fname, kind, fmt, varargin)
  error (['ariw:' kind], ['%s: ' fmt], fname, varargin{:});
end
