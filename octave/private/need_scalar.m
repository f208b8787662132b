% NEED_SCALAR  x must be a finite real double scalar (ariw:badType,
% ariw:badShape, ariw:notFinite); with whole = true also a whole number
% (ariw:badValue).
%
%   need_scalar (fname, name, x)
%   need_scalar (fname, name, x, whole)
function need_scalar (fname, name, x, whole)
  need_double (fname, name, x);
  if (numel (x) ~= 1)
    input_error (fname, 'badShape', '%s must be a scalar; it is %s', name, size_text (x));
  end
  if (~isfinite (x))
    input_error (fname, 'notFinite', '%s must be finite; it is %g', name, x);
  end
  if (nargin > 3 && whole && x ~= round (x))
    input_error (fname, 'badValue', '%s must be a whole number; it is %g', name, x);
  end
end
