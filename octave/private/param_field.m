% PARAM_FIELD  The field f of the parameter struct params (ariw:missingField
% or ariw:badType when params is not a scalar struct with that field).
%
%   x = param_field (fname, params, f)
function x = param_field (fname, params, f)
  if (~isstruct (params) || numel (params) ~= 1)
    input_error (fname, 'badType', 'params must be a 1-by-1 struct with fields A, C, nu, mu, PHI, B, V0inv, nu0');
  end
  if (~isfield (params, f))
    input_error (fname, 'missingField', 'params has no field %s', f);
  end
  x = params.(f);
end
