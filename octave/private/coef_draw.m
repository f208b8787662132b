% G = coef_draw (y, x, logvar, pathinv, prior)
% One draw of G = [mu, PHI, B] (n-by-k, k = 1 + p + n) from its Gaussian
% conditional given the path: y_t = G w_t + e_t, e_t ~ N(0, Sigma_t), with
% w_t = [1; x_t; log diag(Sigma_t)] and the prior vec(G) ~ N(vec(M0), diag(vec(S0).^2)).
%   y        T-by-n observations      x        T-by-p covariates
%   logvar   T-by-n log diag(Sigma_t) pathinv  n-by-n-by-T inverses of Sigma_t
%   prior    fields coef_mean (n-by-k) and coef_sd (n-by-k)
% Posterior precision P = P0 + sum_t (w_t w_t') kron inv(Sigma_t), and
% P * mean = P0 vec(M0) + sum_t vec(inv(Sigma_t) y_t w_t').
% Draws one n*k vector of standard normals with randn.
function G = coef_draw (y, x, logvar, pathinv, prior)
  [T, n] = size (y);
  W = [ones(T, 1), x, logvar];                  % row t = w_t'
  k = size (W, 2);
  p0 = 1 ./ prior.coef_sd(:) .^ 2;
  P = diag (p0);
  b = p0 .* prior.coef_mean(:);
  for t = 1:T
    Si = pathinv(:,:,t);
    Si = (Si + Si.') / 2;
    w = W(t,:).';
    P = P + kron (w * w.', Si);
    b = b + kron (w, Si * y(t,:).');
  end
  R = chol ((P + P.') / 2);                      % P = R' R
  m = R \ (R.' \ b);
  G = reshape (m + R \ randn (n * k, 1), n, k);
end

%!test
%! ## Against the closed form of the stacked regression with a block-diagonal
%! ## covariance: vec(G) | y ~ N(V (P0 m0 + X' O^-1 Y), V), V = (P0 + X' O^-1 X)^-1,
%! ## X the nT-by-nk design of kron(w_t', I_n). Moments of 20000 draws within
%! ## five standard errors.
%! randn ("state", 41); rand ("state", 42);
%! n = 2; T = 12; p = 1;
%! x = randn (T, p); y = randn (T, n);
%! S = zeros (n, n, T); Si = S; lv = zeros (T, n);
%! for t = 1:T
%!   L = [1 0; 0.3 0.8] .* (1 + 0.5 * rand (2)); St = L * L' + 0.2 * eye (2);
%!   S(:,:,t) = St; Si(:,:,t) = inv (St); lv(t,:) = log (diag (St))';
%! endfor
%! k = 1 + p + n;
%! prior.coef_mean = reshape (0.1 * (1:n*k), n, k); prior.coef_sd = 0.5 + rand (n, k);
%! X = zeros (n * T, n * k); O = zeros (n * T); Yv = zeros (n * T, 1);
%! for t = 1:T
%!   r = (t - 1) * n + (1:n);
%!   X(r,:) = kron ([1, x(t,:), lv(t,:)], eye (n));
%!   O(r,r) = S(:,:,t); Yv(r) = y(t,:)';
%! endfor
%! P0 = diag (1 ./ prior.coef_sd(:).^2);
%! V = inv (P0 + X' * (O \ X)); m = V * (P0 * prior.coef_mean(:) + X' * (O \ Yv));
%! K = 20000; D = zeros (n * k, K);
%! for j = 1:K
%!   D(:,j) = coef_draw (y, x, lv, Si, prior)(:);
%! endfor
%! sd = sqrt (diag (V));
%! assert (all (abs (mean (D, 2) - m) < 5 * sd / sqrt (K)));
%! Ce = cov (D');
%! ## each covariance entry: standard error of a sample covariance under normality
%! se = sqrt ((V.^2 + (sd * sd').^2) / K);
%! assert (all (abs (Ce(:) - V(:)) < 5 * se(:)));
%! assert (size (coef_draw (y, x, lv, Si, prior)), [n, k]);
