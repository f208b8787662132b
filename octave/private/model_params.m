% MODEL_PARAMS  Checked parameters of the covariance law and the level
% equation, taken from the struct params for a model of order n.
%
%   [A, C, nu, mu, PHI, B] = model_params (fname, params, n, p, plabel)
%
%   A, B (n-by-n) finite; C (n-by-n) symmetric positive definite; mu n-by-1
%   finite; PHI n-by-p finite, p named plabel in messages (p = [] leaves its
%   columns to the caller); nu a finite scalar above n + 1, below which the
%   transition scale (nu - n - 1)*(C + A*Sigma*A') is not positive definite.
function [A, C, nu, mu, PHI, B] = model_params (fname, params, n, p, plabel)
  A = param_field (fname, params, 'A');
  need_size (fname, 'A', A, [n n], {'n', 'n'});
  need_finite (fname, 'A', A);
  C = param_field (fname, params, 'C');
  need_size (fname, 'C', C, [n n], {'n', 'n'});
  need_finite (fname, 'C', C);
  need_spd (fname, 'C', C);
  nu = param_field (fname, params, 'nu');
  need_scalar (fname, 'nu', nu);
  if (~(nu > n + 1))
    input_error (fname, 'badValue', 'nu = %g must exceed n + 1 = %d', nu, n + 1);
  end
  mu = param_field (fname, params, 'mu');
  need_size (fname, 'mu', mu, [n 1], {'n', '1'});
  need_finite (fname, 'mu', mu);
  PHI = param_field (fname, params, 'PHI');
  if (isempty (p))
    need_double (fname, 'PHI', PHI);
    if (size (PHI, 1) ~= n || ndims (PHI) > 2)
      input_error (fname, 'badShape', 'PHI must have n = %d rows; it is %s', n, size_text (PHI));
    end
  else
    need_size (fname, 'PHI', PHI, [n p], {'n', plabel});
  end
  need_finite (fname, 'PHI', PHI);
  B = param_field (fname, params, 'B');
  need_size (fname, 'B', B, [n n], {'n', 'n'});
  need_finite (fname, 'B', B);
end
