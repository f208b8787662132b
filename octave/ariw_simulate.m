% ARIW_SIMULATE  Simulate data and the true covariance path from the model.
%
%   [Y, Sigma, X] = ariw_simulate (params, T, seed)
%   [...] = ariw_simulate (..., 'exogenous', Z, 'presample', Y0)
%
%   The model, for t = 1 ... T:
%
%     Sigma_1             ~ IW(nu0, V0inv)
%     Sigma_t | Sigma_t-1 ~ IW(nu, (nu - n - 1) (C + A Sigma_t-1 A'))
%     y_t = mu + PHI x_t + B log diag(Sigma_t) + chol(Sigma_t, 'lower') e_t,   e_t ~ N(0, I)
%     x_t = [y_t-1; ...; y_t-lags; z_t]
%
%   params is a parameter struct (fields A, C, nu, mu, PHI, B, V0inv,
%   nu0); PHI is n-by-(n*lags + q) with q the number of exogenous columns
%   (0 unless Z is given), which fixes lags.
%
%   Outputs:
%     Y      (lags + T)-by-n: rows 1 ... lags are the presample Y0 (zeros
%            unless given, lags-by-n), row lags + t is y_t'. This is the layout
%            ariw_estimate (Y, 'lags', lags, 'exogenous', Z) reads, so that
%            estimating on Y targets exactly Sigma.
%     Sigma  n-by-n-by-T, the path Sigma_1 ... Sigma_T.
%     X      T-by-(n*lags + q), row t is x_t'.
%
%   Z has lags + T rows aligned with Y (its first lags rows are not used).
%   The inverse-Wishart draws come from gen_Inuwishinv with variates of
%   ariw_iw_variates. seed (a whole number, or a vector of them) seeds
%   Octave's generators for the call; their previous states are restored
%   afterwards, so the same seed gives the same simulation whatever ran
%   before.
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     [Y, Sigma] = ariw_simulate (p, 200, 1);   % 201-by-2, one presample row
%
%   See also ariw_estimate, ariw_logpath.
function [Y, Sigma, X] = ariw_simulate (params, T, seed, varargin)
  if (nargin < 3)
    usage_error ('ariw_simulate');
  end
  me = 'ariw_simulate';
  [n, p] = params_check (me, params);
  if (~(isnumeric (T) && isscalar (T) && isreal (T) && T >= 1 && T == fix (T)))
    input_error (me, 'badValue', 'T must be a whole number >= 1');
  end
  seed_check (me, seed);
  opt = read_options (me, struct ('exogenous', [], 'presample', []), varargin);
  Z = opt.exogenous; Y0 = opt.presample;
  q = size (Z, 2);
  lags = (p - q) / n;
  if (lags < 0 || lags ~= fix (lags))
    input_error (me, 'badShape', 'params.PHI has %d columns, which is not n*lags + %d (n = %d, %d exogenous columns)', ...
                 p, q, n, q);
  end
  if (q > 0 && (size (Z, 1) ~= lags + T || ~isreal (Z) || ~all (isfinite (Z(:)))))
    input_error (me, 'badShape', 'exogenous must be a finite real matrix with lags + T = %d rows; it has %d', ...
                 lags + T, size (Z, 1));
  end
  if (isempty (Y0))
    Y0 = zeros (lags, n);
  elseif (~isequal (size (Y0), [lags, n]) || ~all (isfinite (Y0(:))))
    input_error (me, 'badShape', 'presample must be a finite %d-by-%d matrix (lags-by-n)', lags, n);
  end

  % the caller's generators come back once the draws are done, and on an
  % error or an interrupt during them
  old = generator_state (seed);
  restore = onCleanup (@() generator_state (old));
  [c2r, snr] = ariw_iw_variates (n, params.nu, T, 1);
  [c2r(:,1), snr(:,1)] = ariw_iw_variates (n, params.nu0, 1, 1);
  Winv = gen_Inuwishinv (c2r, snr);     % IW with identity scale
  E = randn (n, T);
  clear restore;

  Sigma = zeros (n, n, T);
  f = params.nu - n - 1;
  for t = 1:T
    if (t == 1)
      Psi = params.V0inv;
    else
      Psi = f * (params.C + params.A * Sigma(:,:,t-1) * params.A.');
    end
    L = chol ((Psi + Psi.') / 2, 'lower');
    S = L * Winv(:,:,t) * L.';            % IW(d, Psi) from IW(d, I)
    Sigma(:,:,t) = (S + S.') / 2;
  end
  [Y, X] = simulate_levels (params, Sigma, Y0, Z, E);
end

%!shared p
%! p = struct ("A", diag ([0.8 0.6]), "C", [0.3 0.05; 0.05 0.2], "nu", 12, "mu", [0.5; -0.2], ...
%!             "PHI", [0.3 0.1; 0.0 0.4], "B", [0.2 0; 0.1 -0.3], "V0inv", [3 0.2; 0.2 2], "nu0", 7);

%!test
%! ## One long simulation against the model's conditional laws:
%! ## E[Sigma_t | Sigma_t-1] = C + A Sigma_t-1 A' and E[inv(Sigma_t) | Sigma_t-1] = nu inv(Psi_t)
%! ## (martingale differences with mean 0), and standardised level residuals
%! ## that are standard normal and uncorrelated. Tolerances: five standard errors.
%! T = 6000; n = 2;
%! [Y, S, X] = ariw_simulate (p, T, 4);
%! assert (size (Y), [T + 1, n]); assert (size (S), [n n T]); assert (size (X), [T, n]);
%! assert (X(2:end,:), Y(2:end-1,:));
%! d1 = zeros (T - 1, 3); d2 = zeros (T - 1, 3); z = zeros (T, n);
%! for t = 1:T
%!   St = S(:,:,t);
%!   if (t > 1)
%!     M = p.C + p.A * S(:,:,t-1) * p.A'; Psi = (p.nu - n - 1) * M;
%!     D = St - M; d1(t-1,:) = [D(1,1), D(2,2), D(1,2)];
%!     D = inv (St) - p.nu * inv (Psi); d2(t-1,:) = [D(1,1), D(2,2), D(1,2)];
%!   endif
%!   m = p.mu + p.PHI * X(t,:)' + p.B * log (diag (St));
%!   z(t,:) = (chol (St, "lower") \ (Y(t+1,:)' - m))';
%! endfor
%! se = @(v) std (v) / sqrt (rows (v));
%! assert (all (abs (mean (d1)) < 5 * se (d1)));
%! assert (all (abs (mean (d2)) < 5 * se (d2)));
%! assert (all (abs (mean (z)) < 5 / sqrt (T)));
%! assert (all (abs (var (z) - 1) < 5 * sqrt (2 / T)));
%! assert (abs (mean (z(:,1) .* z(:,2))) < 5 / sqrt (T));
%! assert (abs (mean (z(2:end,1) .* z(1:end-1,1))) < 5 / sqrt (T));

%!test
%! ## The initial law: E[Sigma_1] = V0inv / (nu0 - n - 1) over many seeds.
%! K = 3000; s11 = zeros (K, 1); s12 = zeros (K, 1);
%! for k = 1:K
%!   [~, S] = ariw_simulate (p, 1, [7, k]);
%!   s11(k) = S(1,1); s12(k) = S(1,2);
%! endfor
%! E = p.V0inv / (p.nu0 - 3);
%! assert (abs (mean (s11) - E(1,1)) < 5 * std (s11) / sqrt (K));
%! assert (abs (mean (s12) - E(1,2)) < 5 * std (s12) / sqrt (K));

%!test
%! ## Seeds: the same seed reproduces everything and leaves the caller's
%! ## generators untouched; another seed differs.
%! rand ("state", 1); randn ("state", 1); randg ("state", 1);
%! before = [rand("state"); randn("state"); randg("state")];
%! [Y1, S1] = ariw_simulate (p, 20, 5);
%! assert ([rand("state"); randn("state"); randg("state")], before);
%! [Y2, S2] = ariw_simulate (p, 20, 5);
%! assert (isequal (Y1, Y2) && isequal (S1, S2));
%! assert (! isequal (Y1, ariw_simulate (p, 20, 6)));

%!test
%! ## Exogenous columns and a presample: x_t = [y_t-1; z_t], lags = 1 here.
%! q = p; q.PHI = [p.PHI, [1; 2]];
%! Z = (1:21)' / 10; Y0 = [1 2];
%! [Y, S, X] = ariw_simulate (q, 20, 3, "exogenous", Z, "presample", Y0);
%! assert (Y(1,:), Y0);
%! assert (X, [Y(1:20,:), Z(2:21)]);
%! ## two lags, no exogenous columns
%! q = p; q.PHI = [p.PHI, 0.1 * eye(2)];
%! [Y, S, X] = ariw_simulate (q, 10, 3);
%! assert (rows (Y), 12); assert (X(3,:), [Y(4,:), Y(3,:)]);

%!error <PHI has 3 columns, which is not n\*lags \+ 0> ariw_simulate (setfield (p, "PHI", ones (2, 3)), 10, 1)
%!error <exogenous must be a finite real matrix with lags \+ T = 11 rows> ariw_simulate (setfield (p, "PHI", ones (2, 3)), 10, 1, "exogenous", ones (10, 1))
%!error <presample must be a finite 1-by-2> ariw_simulate (p, 10, 1, "presample", [1 2 3])
%!error <T must be a whole number> ariw_simulate (p, 0, 1)
%!error <seed must be> ariw_simulate (p, 10, -1)
%!error <unknown option 'lags'; the options are exogenous, presample> ariw_simulate (p, 10, 1, "lags", 2)
%!error id=ariw:badOption ariw_simulate (p, 10, 1, "exogenous")
