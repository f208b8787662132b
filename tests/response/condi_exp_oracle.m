## [irfmean1, irfSIGtemp1, irflogSIGtemp1, irfvar2, nanscalar] =
##   condi_exp_oracle (A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, Inuwishinv, levelshocks)
## Plain Octave statement of the log-variance response analysis, written
## step by step from its definition and independent of the plug-in: the
## horizon-1 covariance is the conditional mean of vech(Sigma) plus the
## impulse, column nirf of chol(vcvvol,'lower')*Q; later horizons step each
## path with its own innovation. Valid inputs only (no checks).
function [irfmean1, irfSIGtemp1, irflogSIGtemp1, irfvar2, nanscalar] = condi_exp_oracle (A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, sig0, Q, L, D, Inuwishinv, levelshocks)
  n = rows (PHI);
  p = columns (PHI) / n;
  m = n * (n + 1) / 2;
  K = size (Inuwishinv, 3);

  selector = zeros (m, 1);
  if (nirf > 0)
    selector(nirf) = 1;
  endif

  ## Covariance of the half-vectorised inverse-Wishart step from SIG0.
  S = (A * SIG0 * A' + C) * (nu - n - 1);
  [ra, cb] = half_positions (n);
  vcvvol = zeros (m);
  g = nu - n - 1;
  for i = 1:m
    for j = 1:m
      a1 = ra(i); b1 = cb(i); a2 = ra(j); b2 = cb(j);
      vcvvol(i, j) = (2 * S(a1, b1) * S(a2, b2) + g * (S(a1, b2) * S(a2, b1) + S(a1, a2) * S(b1, b2))) ...
                     / (g ^ 2 * (nu - n) * (nu - n - 3));
    endfor
  endfor
  impact = chol (vcvvol, "lower") * Q;

  sig1 = L * C(:) + L * kron (A, A) * D * sig0 + impact * selector;
  SIG1 = reshape (D * sig1, n, n);

  irftemp1 = zeros (n, K, nlength);
  irftemp2 = zeros (n, K, nlength);
  irfSIGtemp1 = zeros (n, n, nlength);
  irflogSIGtemp1 = zeros (n, n, nlength);
  base = y0(:, 1) + B * log (diag (SIG1));
  irftemp1(:, :, 1) = base * ones (1, K);
  irftemp2(:, :, 1) = base * ones (1, K) + chol (SIG1, "lower") * levelshocks(:, :, 1);
  irfSIGtemp1(:, :, 1) = SIG1;
  irflogSIGtemp1(:, :, 1) = diag (log (diag (SIG1)));

  Sig = zeros (n, n, K);
  for k = 1:K
    Sig(:, :, k) = SIG1;
  endfor
  logs = zeros (n, K);
  for t = 2:nlength
    for k = 1:K
      ## Lag block b holds the level b horizons back, or y0(:, b) before
      ## horizon 1.
      X1 = zeros (n * p, 1);
      X2 = zeros (n * p, 1);
      for b = 1:p
        rows_b = (b - 1) * n + (1:n);
        if (t - b >= 1)
          X1(rows_b) = irftemp1(:, k, t - b);
          X2(rows_b) = irftemp2(:, k, t - b);
        else
          X1(rows_b) = y0(:, b);
          X2(rows_b) = y0(:, b);
        endif
      endfor
      Sk = (C + A * Sig(:, :, k) * A') * (nu - n - 1);
      R = chol (Sk, "lower");
      Sig(:, :, k) = R * Inuwishinv(:, :, k, t) * R';
      ld = log (diag (Sig(:, :, k)));
      logs(:, k) = ld;
      irftemp1(:, k, t) = mu + B * ld + PHI * X1;
      irftemp2(:, k, t) = mu + B * ld + PHI * X2 + chol (Sig(:, :, k), "lower") * levelshocks(:, k, t);
    endfor
    irfSIGtemp1(:, :, t) = sum (Sig, 3) / K;
    irflogSIGtemp1(:, :, t) = diag (sum (logs, 2) / K);
  endfor

  irfmean1 = squeezed (reshape (sum (irftemp1, 2) / K, n, nlength));
  if (K > 1)
    v = zeros (n, nlength);
    for t = 1:nlength
      X = irftemp2(:, :, t);
      mX = sum (X, 2) / K;
      v(:, t) = sum ((X - mX) .^ 2, 2) / (K - 1);
    endfor
  else
    v = zeros (n, nlength);
  endif
  irfvar2 = squeezed (v);
  nanscalar = NaN;
endfunction

## Row and column of every position of the half-vectorised order.
function [ra, cb] = half_positions (n)
  ra = []; cb = [];
  for j = 1:n
    for i = j:n
      ra(end + 1) = i;
      cb(end + 1) = j;
    endfor
  endfor
endfunction

## An n-by-nlength result with its singleton dimension removed: a single row
## becomes a column.
function y = squeezed (x)
  if (rows (x) == 1 && columns (x) != 1)
    y = x.';
  else
    y = x;
  endif
endfunction
