% NEED_DOUBLE  x must be a real, full, numeric double array (ariw:badType).
%
%   need_double (fname, name, x)
function need_double (fname, name, x)
  if (~isa (x, 'double'))
    input_error (fname, 'badType', '%s must be a real double array; it is of class %s', name, class (x));
  elseif (~isreal (x))
    input_error (fname, 'badType', '%s must be real; it is complex', name);
  elseif (issparse (x))
    input_error (fname, 'badType', '%s must be a full array; it is sparse', name);
  end
end
