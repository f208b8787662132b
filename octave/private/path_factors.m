% [Xinv, ldX, bad] = path_factors (X)
% Inverses and log determinants of the slices of a covariance path, through
% their Cholesky factors. BAD is the first slice that is not symmetric
% positive definite (0 when all are), in which case the outputs are partial.
function [Xinv, ldX, bad] = path_factors (X)
  n = size (X, 1); T = size (X, 3);
  Xinv = zeros (n, n, T); ldX = zeros (T, 1); bad = 0;
  I = eye (n);
  for t = 1:T
    Xt = X(:,:,t);
    [R, p] = chol (Xt);
    if (p || ~isequal (Xt, Xt.'))
      bad = t;
      return;
    end
    Ri = R \ I;
    Xinv(:,:,t) = Ri * Ri.';
    ldX(t) = 2 * sum (log (diag (R)));
  end
end
