% LEAST_SQUARES  The least-squares fit of data.y (T-by-n) on [1, data.x]
% (data.x T-by-p) used for the default prior and the chains' starts, and
% that default prior for the shrinkage settings shrink (shrinkage_settings),
% both computed by the estimator plug-in's estimate_prepare, the code the
% Python package's ariw.estimate runs too, so that both start from the same
% bits. ols holds G (n-by-1+p, the coefficients [mu, PHI]; the minimum-norm
% solution when the regressors are collinear), S (the residual covariance,
% symmetric), se (the standard errors of G, against which assemble_fit
% checks the posterior medians) and collinear (the plug-in's numbers, which
% collinearity_check reads); prior is the default prior (default_prior).
%
%   [ols, prior] = least_squares (fname, data, shrink)
function [ols, prior] = least_squares (fname, data, shrink)
  need_plugin (fname, 'estimate_prepare', 'estimator');
  x = data.x;
  if (isempty (x))
    x = zeros (0, 0);
  end
  s = [shrink.own_lag(:); shrink.tightness; shrink.cross; shrink.decay];
  [G, S, se, collinear, packed] = estimate_prepare (data.y, x, data.lags, s);
  ols = struct ('G', G, 'S', S, 'se', se, 'collinear', collinear);
  prior = default_prior (packed, data.n, 1 + data.p + data.n);
end

%!test
%! ## Against the normal equations: n = 2, one lag and a trend, and a
%! ## repeated exogenous column (collinear regressors: the minimum-norm
%! ## solution splits the coefficient evenly, residuals unchanged; S divides
%! ## by T less the number of columns, as before).
%! randn ("state", 4); T = 50;
%! Y = cumsum (randn (T + 1, 2)) * 0.2 + randn (T + 1, 2);
%! z = (1:T)' / T;
%! data = struct ("y", Y(2:end,:), "x", [Y(1:end-1,:), z], "n", 2, "p", 3, "lags", 1);
%! shrink = struct ("own_lag", [0; 0], "tightness", 0.2, "cross", 0.5, "decay", 1);
%! ols = least_squares ("t", data, shrink);
%! W = [ones(T, 1), data.x]; G = ((W.' * W) \ (W.' * data.y)).';
%! E = data.y - W * G.'; S = E.' * E / (T - 4);
%! assert (ols.G, G, 1e-12 * max (abs (G(:))));
%! assert (ols.S, S, -1e-12);
%! assert (issymmetric (ols.S));
%! assert (ols.se, sqrt (diag (S) * diag (inv (W.' * W)).'), -1e-12);
%! data.x = [data.x, z]; data.p = 4;
%! ols2 = least_squares ("t", data, shrink);
%! assert (ols2.G(:, 4:5), G(:, [4 4]) / 2, 1e-11 * max (abs (G(:))));
%! assert (ols2.S * (T - 5), S * (T - 4), -1e-11);
