% PARAMS_CHECK  Checks one parameter draw of the model (fields A, C, nu,
% mu, PHI, B, V0inv, nu0) and returns the order n and the number p of
% covariates; fname names the calling function in the messages. The
% covariance law and the level equation are checked by model_params, the
% initial law here.
%
%   [n, p] = params_check (fname, params)
function [n, p] = params_check (fname, params)
  n = model_order (fname, params);
  PHI = param_field (fname, params, 'PHI');
  need_double (fname, 'PHI', PHI);
  p = size (PHI, 2);
  model_params (fname, params, n, p, 'p');
  V0inv = param_field (fname, params, 'V0inv');
  need_size (fname, 'V0inv', V0inv, [n n], {'n', 'n'});
  need_finite (fname, 'V0inv', V0inv);
  need_spd (fname, 'V0inv', V0inv);
  nu0 = param_field (fname, params, 'nu0');
  need_scalar (fname, 'nu0', nu0);
  if (~(nu0 > n - 1))
    input_error (fname, 'badValue', 'nu0 = %g must exceed n - 1 = %d', nu0, n - 1);
  end
end
