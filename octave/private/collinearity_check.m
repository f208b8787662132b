% COLLINEARITY_CHECK  Refuses residuals with a singular covariance
% (ariw:collinearSeries, naming the series involved) and warns of nearly
% collinear ones (ariw:nearlyCollinear), from the numbers estimate_prepare
% computed (least_squares): c = [smallest eigenvalue of the residual
% correlation; its eigenvector; 1 for each series that makes the residual
% covariance singular]. Returns that eigenvalue (eig) and eigenvector
% (weights), near 0 when one series is nearly a linear combination of the
% others.
%
% Singular means a series the regressors predict exactly (residual at
% rounding level), the covariance failing its factorisation, or its
% correlation with an eigenvalue at rounding level (exact collinearity seen
% through rounding). No positive definite Sigma_t gives residuals confined
% to a subspace: the model does not apply, and any estimate would be noise.
%
%   collinear = collinearity_check (fname, c, names)
function collinear = collinearity_check (fname, c, names)
  n = numel (names);
  collinear = struct ('eig', c(1), 'weights', c(2:1+n));
  singular = c(2+n:1+2*n) ~= 0;
  if (any (singular))
    which = names(singular);
    if (numel (which) > 1)
      input_error (fname, 'collinearSeries', ['series %s are collinear: given the lags and exogenous columns, ', ...
                   'one is a linear combination of the others; leave one of them out'], strjoin (which, ', '));
    else
      input_error (fname, 'collinearSeries', ['series %s is predicted exactly by the lags and exogenous ', ...
                   'columns (its residuals are 0); leave it out'], which{1});
    end
  end
  if (n > 1 && collinear.eig < 1e-3)
    w = abs (collinear.weights);
    warning ('ariw:nearlyCollinear', ...
             ['%s: series %s are nearly collinear (smallest eigenvalue of the correlation of their ', ...
              'residuals %.2g): one is nearly a linear combination of the others, so the covariances are ', ...
              'nearly singular and the chains mix badly; leave one of them out'], ...
             fname, strjoin (names(w > 0.1 * max (w)), ', '), collinear.eig);
  end
end
