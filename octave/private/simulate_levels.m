% [Y, X] = simulate_levels (params, Sigma, Y0, Z, E)
% The levels given the path: for t = 1..T (T = size (Sigma, 3)),
%   y_t = mu + PHI x_t + B log diag(Sigma_t) + chol(Sigma_t, "lower") e_t,
%   x_t = [y_t-1; ...; y_t-lags; z_t],
% with e_t = E(:,t), the presample Y0 (lags-by-n) as rows 1..lags of Y
% ((lags + T)-by-n) and Z the exogenous columns aligned with Y (or []).
% X (T-by-p) holds the x_t.
function [Y, X] = simulate_levels (params, Sigma, Y0, Z, E)
  [n, ~, T] = size (Sigma);
  lags = size (Y0, 1); q = size (Z, 2); p = size (params.PHI, 2);
  Y = [Y0; zeros(T, n)];
  X = zeros (T, p);
  for t = 1:T
    S = Sigma(:,:,t);
    r = lags + t;
    x = reshape (Y(r-1:-1:r-lags, :).', [], 1);
    if (q > 0)
      x = [x; Z(r,:).'];
    end
    X(t,:) = x.';
    Y(r,:) = (params.mu + params.PHI * x + params.B * log (diag (S)) + chol (S, 'lower') * E(:,t)).';
  end
end
