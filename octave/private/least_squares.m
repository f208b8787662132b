% LEAST_SQUARES  The least-squares fit of y (T-by-n) on [1, x] (x T-by-p),
% used for the default prior and the chains' starts: G (n-by-1+p, the
% coefficients [mu, PHI]), S (the residual covariance, symmetric) and se
% (the standard errors of G, against which assemble_fit checks the
% posterior medians).
%
%   ols = least_squares (y, x)
function ols = least_squares (y, x)
  T = size (y, 1);
  W = [ones(T, 1), x];
  if (rank (W) < size (W, 2))
    % Collinear regressors (a series that is a sum of others, repeated
    % exogenous columns): the minimum-norm solution, whose residuals are
    % still the projection's; mldivide's basic solution here is not.
    G = (pinv (W) * y).';
  else
    G = (W \ y).';
  end
  E = y - W * G.';
  S = E.' * E / (T - size (W, 2));
  S = (S + S.') / 2;
  se = sqrt (diag (S) * diag (pinv (W.' * W)).');
  ols = struct ('G', G, 'S', S, 'se', se);
end
