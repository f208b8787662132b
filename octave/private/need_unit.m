% NEED_UNIT  Every element of u must be a uniform variate in [0, 1)
% (ariw:notFinite for NaN or Inf, ariw:badValue otherwise).
%
%   need_unit (fname, name, u)
function need_unit (fname, name, u)
  need_finite (fname, name, u);
  bad = find (u < 0 | u >= 1, 1);
  if (~isempty (bad))
    input_error (fname, 'badValue', '%s must hold uniform variates in [0, 1); %s%s is %g', ...
          name, name, index_text (size (u), bad), u(bad));
  end
end
