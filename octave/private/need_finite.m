% NEED_FINITE  x must hold no NaN or Inf (ariw:notFinite); the message
% names the first offending element.
%
%   need_finite (fname, name, x)
function need_finite (fname, name, x)
  bad = find (~isfinite (x), 1);
  if (isempty (bad))
    return;
  end
  input_error (fname, 'notFinite', '%s must be finite; %s%s is %g', name, name, ...
        index_text (size (x), bad), x(bad));
end
