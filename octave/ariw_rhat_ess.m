% ARIW_RHAT_ESS  Split R-hat and bulk effective sample size of MCMC draws (Vehtari et al. 2021).
%
%   [rhat, ess] = ariw_rhat_ess (x)
%
%   x is D-by-C (D draws of each of C chains) or D-by-C-by-P (P scalar
%   quantities); rhat and ess are P-by-1.
%
%   Each chain is split into halves (the middle draw of an odd D is dropped)
%   and all draws of a quantity are rank-normalised: ranks r (ties averaged)
%   become z = Phi^-1((r - 3/8)/(S + 1/4)), S the number of draws.
%   rhat is the larger of the split R-hat of z and of the rank-normalised
%   |x - median(x)| (which detects chains that differ in scale).
%   ess is the bulk ESS: S / tau with tau = -1 + 2 sum of the combined
%   autocorrelations of z, estimated across chains and truncated by Geyer's
%   initial monotone sequence. A quantity that is constant over all draws has
%   rhat NaN and ess NaN.
%
%   Values near 1 (below 1.01, say) and an ESS in the hundreds indicate that
%   the chains agree; ariw_estimate reports both for every scalar parameter.
%
%   Reference: A. Vehtari, A. Gelman, D. Simpson, B. Carpenter, P.-C. Buerkner
%   (2021), Rank-normalization, folding, and localization: an improved R-hat
%   for assessing convergence of MCMC, Bayesian Analysis 16(2), 667-718.
%
%   See also ariw_estimate, ariw_summary.
function [rhat, ess] = ariw_rhat_ess (x)
  if (nargin ~= 1)
    usage_error ('ariw_rhat_ess');
  end
  if (~isnumeric (x) || ~isreal (x) || ndims (x) > 3 || size (x, 1) < 4)
    input_error ('ariw_rhat_ess', 'badShape', 'x must be D-by-C or D-by-C-by-P with at least 4 draws per chain');
  end
  [D, C, P] = size (x);
  h = floor (D / 2);
  rhat = NaN (P, 1); ess = NaN (P, 1);
  for q = 1:P
    v = x(:,:,q);
    s = [v(1:h,:), v(D-h+1:D,:)];          % split chains, h-by-2C
    if (~all (isfinite (s(:))) || all (s(:) == s(1)))
      continue;
    end
    z = rank_normal (s);
    zf = rank_normal (abs (s - median (s(:))));
    rhat(q) = max (split_rhat (z), split_rhat (zf));
    ess(q) = ess_of (z);
  end
end

function z = rank_normal (s)
  S = numel (s);
  [v, i] = sort (s(:));
  first = [true; diff(v) ~= 0];
  g = cumsum (first);
  r = accumarray (g, (1:S)') ./ accumarray (g, 1);   % average ranks of ties
  z = zeros (size (s));
  z(i) = sqrt (2) * erfinv (2 * (r(g) - 3/8) / (S + 1/4) - 1);
end

function R = split_rhat (z)
  N = size (z, 1);
  m = mean (z);
  W = mean (var (z));
  B = N * var (m);
  R = sqrt (((N - 1) / N * W + B / N) / W);
end

function e = ess_of (z)
  [N, M] = size (z);
  zc = z - mean (z);
  L = 2 ^ nextpow2 (2 * N);
  f = fft (zc, L);
  acov = real (ifft (f .* conj (f)));
  % the autocovariances at lag 0..N-1 (divisor N), averaged over the
  % chains once rather than lag by lag inside the loop below
  acov = mean (acov(1:N,:) / N, 2);
  mean_var = acov(1) * N / (N - 1);
  var_plus = mean_var * (N - 1) / N;
  if (M > 1)
    var_plus = var_plus + var (mean (z));
  end
  rho = zeros (N, 1);
  rho_even = 1; rho(1) = 1;
  rho_odd = 1 - (mean_var - acov(2)) / var_plus; rho(2) = rho_odd;
  t = 0;
  while (t < N - 5 && rho_even + rho_odd > 0)
    t = t + 2;
    rho_even = 1 - (mean_var - acov(t+1)) / var_plus;
    rho_odd = 1 - (mean_var - acov(t+2)) / var_plus;
    if (rho_even + rho_odd >= 0)
      rho(t+1) = rho_even; rho(t+2) = rho_odd;
    end
  end
  max_t = t;
  if (rho_even > 0)
    rho(max_t+1) = rho_even;
  end
  % Geyer's initial monotone sequence over the pair sums
  t = 0;
  while (t <= max_t - 4)
    t = t + 2;
    if (rho(t+1) + rho(t+2) > rho(t-1) + rho(t))
      rho(t+1) = (rho(t-1) + rho(t)) / 2;
      rho(t+2) = rho(t+1);
    end
  end
  S = N * M;
  tau = -1 + 2 * sum (rho(1:max_t)) + rho(max_t+1);
  tau = max (tau, 1 / log10 (S));
  e = S / tau;
end

%!test
%! ## AR(1) chains with coefficient r: the true ESS is S (1 - r)/(1 + r)
%! ## (up to O(1/D)); over 40 replicates the mean estimate is within 4% of it
%! ## and R-hat of agreeing chains stays below 1.01 on average.
%! randn ("state", 61);
%! D = 1000; C = 4; reps = 40;
%! for r = [0, 0.6]
%!   e = zeros (reps, 1); R = zeros (reps, 1);
%!   for k = 1:reps
%!     x = filter (sqrt (1 - r^2), [1, -r], randn (D + 200, C))(201:end,:);
%!     x = exp (x);   # ranks make the estimate invariant to monotone maps
%!     [R(k), e(k)] = ariw_rhat_ess (x);
%!   endfor
%!   truth = D * C * (1 - r) / (1 + r);
%!   assert (abs (mean (e) / truth - 1) < 0.04, sprintf ("r = %g: %g vs %g", r, mean (e), truth));
%!   assert (mean (R) < 1.01);
%! endfor

%!test
%! ## Chains that disagree: a shifted chain (location) and a chain with ten
%! ## times the spread (scale, seen only through the folded draws).
%! randn ("state", 62);
%! x = randn (500, 4);
%! [R0, e0] = ariw_rhat_ess (x);
%! assert (R0 < 1.02);
%! y = x; y(:,2) += 1;
%! assert (ariw_rhat_ess (y) > 1.05);
%! y = x; y(:,3) *= 10;
%! assert (ariw_rhat_ess (y) > 1.05);
%! ## a trend within each chain: the split halves disagree
%! y = x + linspace (0, 3, 500)';
%! assert (ariw_rhat_ess (y) > 1.1);

%!test
%! ## Several quantities at once, ties, and a constant quantity.
%! randn ("state", 63);
%! x = cat (3, randn (100, 2), round (randn (100, 2)), ones (100, 2));
%! [R, e] = ariw_rhat_ess (x);
%! assert (size (R), [3 1]); assert (all (isfinite (R(1:2)))); assert (isnan (R(3)) && isnan (e(3)));
%! [R1, e1] = ariw_rhat_ess (x(:,:,1));
%! assert ([R1, e1], [R(1), e(1)]);

%!error <at least 4 draws> ariw_rhat_ess (ones (3, 2))
