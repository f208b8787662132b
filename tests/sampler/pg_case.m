## args = pg_case (n, N, T, seed, nu)
## The 14 arguments of a valid update as a cell array: a reference path
## simulated from the model, data drawn around it and variates of the right
## laws (chi-square as 2*randg, since Octave has no chi2rnd of its own).
function args = pg_case (n, N, T, seed, nu)
  if (nargin < 5)
    nu = n + 8;
  endif
  randn ("state", seed);
  rand ("state", seed + 1);
  randg ("state", seed + 2);
  p = 2;
  A = 0.4 * eye (n) + 0.05 * randn (n);
  C = 0.6 * eye (n);
  f = nu - n - 1;
  V0inv = f * eye (n);
  PHI = 0.1 * randn (n, p);
  mu = 0.2 * randn (n, 1);
  B = 0.05 * randn (n);
  xt = randn (T, p);
  p_sm0 = zeros (n, n, T);
  yt = zeros (T, n);
  S = eye (n);
  for t = 1:T
    if (t > 1)
      S = iwdraw (f * (C + A * S * A'), nu);
    endif
    p_sm0(:,:,t) = S;
    m = PHI * xt(t,:)' + mu + B * log (diag (S));
    yt(t,:) = (m + chol (S)' * randn (n, 1))';
  endfor
  c2r = zeros (n, N, T);
  for k = 1:n
    c2r(k,:,:) = 2 * randg ((nu - k + 1) / 2, 1, N, T);
  endfor
  snr = randn (n * (n - 1) / 2, N, T);
  uu = rand (N, T);
  uu0 = rand (T, 1);
  args = {p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, c2r, snr, uu, uu0};
endfunction

function S = iwdraw (Psi, nu)
  n = rows (Psi);
  a = diag (sqrt (2 * randg ((nu - (1:n) + 1) / 2)));
  a(logical (triu (ones (n), 1))) = randn (n * (n - 1) / 2, 1);
  L = chol (inv (Psi));
  W = (a * L)' * (a * L);
  S = inv (W);
  S = (S + S') / 2;
endfunction
