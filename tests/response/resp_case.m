## args = resp_case (n, p, K, nlength, seed)
## A random valid argument list of condi_exp_logdiag2017withUNC: a stable
## covariance law with nu = n + 8, elimination and duplication matrices,
## inverse-Wishart innovations with identity scale (Bartlett construction)
## and standard normal level shocks; nirf a random position of the
## half-vectorised order.
function args = resp_case (n, p, K, nlength, seed)
  randn ("state", seed);
  rand ("state", seed);
  m = n * (n + 1) / 2;
  nu = n + 8;
  A = 0.3 * eye (n) + 0.1 * randn (n);
  X = randn (n);
  C = X * X' / n + eye (n);
  C = (C + C') / 2;
  B = 0.2 * randn (n);
  PHI = 0.3 * randn (n, n * p) / max (p, 1);
  mu = randn (n, 1);
  y0 = randn (n, max (p, 1));
  X = randn (n);
  SIG0 = X * X' / n + eye (n);
  SIG0 = (SIG0 + SIG0') / 2;
  [L, D] = resp_elimdup (n);
  sig0 = L * SIG0(:);
  [Q, ~] = qr (randn (m));
  Inuwishinv = zeros (n, n, K, nlength);
  for t = 1:nlength
    for k = 1:K
      Inuwishinv(:, :, k, t) = resp_iw_identity (n, nu);
    endfor
  endfor
  levelshocks = randn (n, K, nlength);
  nirf = randi (max (m, 1));
  args = {A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, Inuwishinv, levelshocks};
endfunction
