% lpt = logpath_terms (X, Xinv, ldX, params)
% The per-time terms of the path's log density (see ariw_logpath) from the
% path X (n-by-n-by-T), the inverses of its slices Xinv and their log
% determinants ldX (T-by-1), all computed once by the caller: a Metropolis
% step evaluates many parameter values on one path. params.C must be
% positive definite and params.nu > n + 1 (the caller checks).
function lpt = logpath_terms (X, Xinv, ldX, params)
  n = size (X, 1); T = size (X, 3);
  lpt = zeros (T, 1);
  lpt(1) = logiw_scaled (ldX(1), Xinv(:,:,1), params.nu0, params.V0inv, n);
  if (T < 2)
    return;
  end
  % full: Octave's diagonal-matrix type (0.1 * eye (n)) does not broadcast
  % against the n-by-n-by-(T-1) array below.
  nu = params.nu; A = full (params.A); C = full (params.C);
  % P_t = A X_{t-1} A' for t = 2..T, all at once.
  Xp = reshape (X(:,:,1:T-1), n, n * (T - 1));
  AX = reshape (A * Xp, n, n, T - 1);
  P = reshape (A * reshape (permute (AX, [2 1 3]), n, n * (T - 1)), n, n, T - 1);
  S = C + P;                                    % Psi_t / (nu - n - 1)
  ldS = zeros (T - 1, 1);
  for t = 1:T-1
    ldS(t) = log (det (S(:,:,t)));
  end
  f = nu - n - 1;
  tr = f * reshape (sum (sum (S .* Xinv(:,:,2:T), 1), 2), T - 1, 1);
  lpt(2:T) = nu / 2 * (n * log (f) + ldS) - nu * n / 2 * log (2) - logmvgamma (n, nu / 2) ...
             - (nu + n + 1) / 2 * ldX(2:T) - tr / 2;
end

% log IW(X; d, Psi) given log|X| and inv(X).
function v = logiw_scaled (ldX, Xinv, d, Psi, n)
  v = d / 2 * log (det (Psi)) - d * n / 2 * log (2) - logmvgamma (n, d / 2) ...
      - (d + n + 1) / 2 * ldX - sum (Psi(:) .* Xinv(:)) / 2;
end

function g = logmvgamma (n, a)
  g = n * (n - 1) / 4 * log (pi) + sum (gammaln (a + (1 - (1:n)) / 2));
end
