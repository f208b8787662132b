% COLLINEARITY_CHECK  Refuses residuals with a singular covariance S
% (ariw:collinearSeries, naming the series involved) and warns of nearly
% collinear ones (ariw:nearlyCollinear). Returns the smallest eigenvalue
% of the residual correlation (eig) and its eigenvector (weights), near 0
% when one series is nearly a linear combination of the others.
%
%   collinear = collinearity_check (fname, S, y, names)
function collinear = collinearity_check (fname, S, y, names)
  n = size (S, 1);
  sd = sqrt (max (diag (S), realmin));
  [V, ev] = eig (S ./ (sd * sd.'));
  [lmin, i] = min (diag (ev));
  collinear = struct ('eig', max (lmin, 0), 'weights', V(:,i));
  % Singular: a series the regressors predict exactly (residual at rounding
  % level), S failing its factorisation, or its correlation with an
  % eigenvalue at rounding level (exact collinearity seen through rounding).
  % No positive definite Sigma_t gives residuals confined to a subspace: the
  % model does not apply, and any estimate would be noise.
  [~, bad] = chol (S);
  singular = sqrt (diag (S)) <= 1e-10 * std (y).';
  if (~any (singular) && (bad > 0 || lmin < 1000 * n * eps))
    w = abs (V(:,i));
    singular = w > 0.1 * max (w);
  end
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
