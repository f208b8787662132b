## [p_sm, p_sminv, p_neff, j, p_st, shifted] = pgibbs_oracle (p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, pg_c2r, pg_snr, pg_uu, pg_uu0)
## An independent plain-Octave statement of one particle Gibbs path update:
## conditional particle filter with the reference path as particle 1,
## multinomial resampling at every step, then a backward draw. Returns also
## the chosen particle index j(t) of every time, all stored states p_st and
## the number of forward and backward normalisations that needed the shift.
## Weights p(i)*exp(l(i)) whose plain sum is 0, Inf or NaN are formed from
## the log weights log(p(i)) + l(i) shifted by their largest (p = 1 forward).
function [p_sm, p_sminv, p_neff, j, p_st, shifted] = pgibbs_oracle (p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, pg_c2r, pg_snr, pg_uu, pg_uu0)
  [n, N, T] = size (pg_c2r);
  p_st = zeros (n, n, N, T);
  p_stinv = zeros (n, n, N, T);
  p_wnt = zeros (T, N);
  p_neff = zeros (T, 1);
  f = (nu - n) - 1;
  shifted = [0 0];

  for t = 1:T
    y = yt(t,:)';
    x = xt(t,:)';
    if (t > 1)
      indx = draw (w, pg_uu(:,t));
      indx(1) = 1;
    endif
    l = zeros (N, 1);
    for i = 1:N
      if (i == 1)
        S = p_sm0(:,:,t);
        Sinv = invpd (S);
      else
        if (t == 1)
          scale = V0inv;
        else
          scale = (A * p_st(:,:,indx(i),t-1) * A' + C) * f;
        endif
        [scinv, Uinv] = invpd (scale);
        Sinv = wishart (Uinv', pg_c2r(:,i,t), pg_snr(:,i,t));
        S = invpd (Sinv);
      endif
      p_st(:,:,i,t) = S;
      p_stinv(:,:,i,t) = Sinv;
      m = PHI * x + mu + B * log (diag (S));
      r = y - m;
      l(i) = -n / 2 * log (2 * pi) - log (det (S)) / 2 - r' * Sinv * r / 2;
    endfor
    [w, s] = normalise (l, ones (N, 1));
    shifted(1) += s;
    p_wnt(t,:) = w';
    p_neff(t) = 1 / sum (w .^ 2);
  endfor

  j = zeros (T, 1);
  j(T) = pick (p_wnt(T,:)', pg_uu0(T), N);
  for t = T-1:-1:1
    Xinv = p_stinv(:,:,j(t+1),t+1);
    l = zeros (N, 1);
    for i = 1:N
      Psi = (A * p_st(:,:,i,t) * A' + C) * f;
      l(i) = nu / 2 * log (det (Psi)) - trace (Psi * Xinv) / 2;
    endfor
    [w, s] = normalise (l, p_wnt(t,:)');
    shifted(2) += s;
    j(t) = pick (w, pg_uu0(t), N);
  endfor
  p_sm = zeros (n, n, T);
  p_sminv = zeros (n, n, T);
  for t = 1:T
    p_sm(:,:,t) = p_st(:,:,j(t),t);
    p_sminv(:,:,t) = p_stinv(:,:,j(t),t);
  endfor
endfunction

## Inverse through the upper Cholesky factor U: U^-1 and U^-1 * U^-T.
function [X, Uinv] = invpd (S)
  [U, p] = chol (S);
  if (p != 0)
    error ("Coder:MATLAB:posdef", "not positive definite");
  endif
  Uinv = U \ eye (rows (S));
  X = Uinv * Uinv';
endfunction

## Bartlett: a upper triangular, sqrt(c) on the diagonal, z column by column
## above it; W = (a L)' (a L).
function W = wishart (L, c, z)
  n = numel (c);
  a = diag (sqrt (c));
  k = 0;
  for col = 2:n
    for row = 1:col-1
      k++;
      a(row,col) = z(k);
    endfor
  endfor
  W = (a * L)' * (a * L);
endfunction

## w proportional to p .* exp(l). When the plain sum is 0, Inf or NaN, the
## log weights h = log(p) + l (-Inf where p is 0) are shifted by their
## largest, provided none is NaN and the largest is finite.
function [w, shifted] = normalise (l, p)
  v = p .* exp (l);
  w = v / sum (v);
  shifted = false;
  if (sum (v) == 0 || ! isfinite (sum (v)))
    h = log (p) + l;
    h(p == 0) = -Inf;
    if (! any (isnan (h)) && isfinite (max (h)))
      v = exp (h - max (h));
      w = v / sum (v);
      shifted = true;
    endif
  endif
endfunction

## Inverse-CDF draws: first index whose cumulative weight exceeds u.
function k = draw (w, u)
  cw = cumsum (w);
  k = zeros (numel (u), 1);
  for q = 1:numel (u)
    hit = find (cw > u(q), 1);
    if (isempty (hit))
      hit = numel (w) + 1;
    endif
    k(q) = hit;
  endfor
endfunction

function k = pick (w, u, N)
  k = draw (w, u);
  if (k > N)
    error ("ariw:runtime:indexOutOfBounds", "no particle drawn");
  endif
endfunction
