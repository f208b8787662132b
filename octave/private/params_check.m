% [n, p] = params_check (params, who)
% Checks one parameter draw of the model (fields A, C, nu, mu, PHI, B,
% V0inv, nu0) and returns the order n and the number p of covariates.
% WHO names the calling function in the messages. The covariance law and
% the level equation are checked by model_params, the initial law here.
function [n, p] = params_check (params, who)
  n = model_order (who, params);
  PHI = param_field (who, params, 'PHI');
  need_double (who, 'PHI', PHI);
  p = size (PHI, 2);
  model_params (who, params, n, p, 'p');
  V0inv = param_field (who, params, 'V0inv');
  need_size (who, 'V0inv', V0inv, [n n], {'n', 'n'});
  need_finite (who, 'V0inv', V0inv);
  need_spd (who, 'V0inv', V0inv);
  nu0 = param_field (who, params, 'nu0');
  need_scalar (who, 'nu0', nu0);
  if (~(nu0 > n - 1))
    input_error (who, 'badValue', 'nu0 = %g must exceed n - 1 = %d', nu0, n - 1);
  end
end
