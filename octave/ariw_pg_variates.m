% ARIW_PG_VARIATES  The four variate arrays of one pgibbs_ruvo_fast7e_mex call.
%
%   [pg_c2r, pg_snr, pg_uu, pg_uu0] = ariw_pg_variates (n, N, T, nu, nu0)
%
%   For a path of T n-by-n covariance matrices and N particles:
%
%     pg_c2r
%       n-by-N-by-T chi-square variates: at t = 1 row k has nu0 - k + 1
%       degrees of freedom (the initial inverse-Wishart law), at t >= 2
%       nu - k + 1 (the transition).
%     pg_snr
%       n(n-1)/2-by-N-by-T standard normal variates.
%     pg_uu
%       N-by-T uniforms on [0, 1) for the forward resampling.
%     pg_uu0
%       1-by-T uniforms on [0, 1) for the backward draw.
%
%   The arrays come from Octave's generators in this order: the t = 1 slices of
%   pg_c2r and pg_snr (randg, randn), the slices
%   t >= 2 (the same), then pg_uu and pg_uu0 (rand).
%   Fixed states of randg, randn and rand therefore
%   reproduce them. Pass the same nu to the sampler: the sampler reads
%   the degrees of freedom only from these variates. nu and nu0
%   must exceed n - 1; the sampler itself needs nu > n + 1.
%
%   Example:
%     n = 2; T = 40; nu = 8; nu0 = 8;
%     A = 0.9 * eye (n); C = 0.1 * eye (n); V0inv = (nu0 - n - 1) * eye (n);
%     mu = zeros (n, 1); PHI = zeros (n, 1); B = zeros (n); xt = ones (T, 1);
%     yt = randn (T, n); p_sm0 = repmat (eye (n), [1 1 T]);
%     [c2r, snr, uu, uu0] = ariw_pg_variates (n, 100, T, nu, nu0);
%     p_sm = pgibbs_ruvo_fast7e_mex (p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, ...
%                                    c2r, snr, uu, uu0);
%
%   See also pgibbs_ruvo_fast7e_mex, ariw_iw_variates.
function [pg_c2r, pg_snr, pg_uu, pg_uu0] = ariw_pg_variates (n, N, T, nu, nu0)
  if (nargin ~= 5)
    usage_error ('ariw_pg_variates');
  end
  is_count = @(v) isnumeric (v) && isreal (v) && isscalar (v) && v >= 1 && v == fix (v) && isfinite (v);
  names = {'n', 'N', 'T'};
  vals = {n, N, T};
  for k = 1:3
    if (~is_count (vals{k}))
      error ('ariw:badValue', ...
             'ariw_pg_variates: %s must be a whole number >= 1', names{k});
    end
  end
  dofs = {nu, nu0};
  dof_names = {'nu', 'nu0'};
  for k = 1:2
    v = dofs{k};
    if (~(isnumeric (v) && isreal (v) && isscalar (v) && isfinite (v) && v > n - 1))
      error ('ariw:badValue', ...
             'ariw_pg_variates: %s must be a finite scalar above n - 1 = %d', dof_names{k}, n - 1);
    end
  end
  n = double (n); N = double (N); T = double (T);
  pg_c2r = zeros (n, N, T);
  pg_snr = zeros (n * (n - 1) / 2, N, T);
  [pg_c2r(:,:,1), pg_snr(:,:,1)] = ariw_iw_variates (n, double (nu0), N, 1);
  if (T > 1)
    [pg_c2r(:,:,2:T), pg_snr(:,:,2:T)] = ariw_iw_variates (n, double (nu), N, T - 1);
  end
  pg_uu = rand (N, T);
  pg_uu0 = rand (1, T);
end

%!test
%! ## Laws of the four arrays: chi-square means and variances per row, with
%! ## nu0 at t = 1 and nu afterwards; standard normals; uniforms on [0, 1).
%! ## Tolerances are five standard errors.
%! randg ("state", 21); randn ("state", 22); rand ("state", 23);
%! n = 3; N = 400; T = 30; nu = 8.5; nu0 = 5;
%! [c2r, snr, uu, uu0] = ariw_pg_variates (n, N, T, nu, nu0);
%! assert (size (c2r), [n, N, T]); assert (size (snr), [3, N, T]);
%! assert (size (uu), [N, T]); assert (size (uu0), [1, T]);
%! for k = 1:n
%!   for part = 1:2
%!     if (part == 1)
%!       x = c2r(k,:,1)(:); d = nu0 - k + 1;
%!     else
%!       x = c2r(k,:,2:T)(:); d = nu - k + 1;
%!     endif
%!     M = numel (x);
%!     assert (abs (mean (x) - d) < 5 * sqrt (2 * d / M));
%!     assert (abs (var (x) - 2 * d) < 5 * sqrt ((8 * d^2 + 48 * d) / M));
%!   endfor
%! endfor
%! z = snr(:);
%! assert (abs (mean (z)) < 5 / sqrt (numel (z)));
%! assert (abs (var (z) - 1) < 5 * sqrt (2 / numel (z)));
%! u = [uu(:); uu0(:)];
%! assert (all (u >= 0 & u < 1));
%! assert (abs (mean (u) - 0.5) < 5 * sqrt (1 / 12 / numel (u)));
%! assert (abs (mean (u.^2) - 1/3) < 5 * sqrt ((1/5 - 1/9) / numel (u)));
%! ## the empirical distribution of the uniforms against [0, 1): Kolmogorov distance
%! us = sort (u); m = numel (us);
%! assert (max (abs (us - ((1:m)' - 0.5) / m)) < 1.63 / sqrt (m));

%!function c = draw (s)
%!  randg ("state", s(1)); randn ("state", s(2)); rand ("state", s(3));
%!  c = cell (1, 4); [c{:}] = ariw_pg_variates (2, 5, 4, 6, 4);
%!endfunction

%!test
%! ## Fixed states reproduce all four arrays; each generator matters.
%! a = draw ([1 2 3]);
%! assert (isequal (a, draw ([1 2 3])));
%! b = draw ([9 2 3]); assert (! isequal (a{1}, b{1})); assert (isequal (a{3}, b{3}));
%! b = draw ([1 9 3]); assert (! isequal (a{2}, b{2}));
%! b = draw ([1 2 9]); assert (! isequal (a{3}, b{3})); assert (isequal (a{1}, b{1}));

%!test
%! ## The arrays fit the sampler: a call with them runs and, with N = 1,
%! ## returns the reference path.
%! n = 2; T = 6; S0 = [1 0.2; 0.2 0.5];
%! p_sm0 = repmat (S0, [1 1 T]);
%! [c2r, snr, uu, uu0] = ariw_pg_variates (n, 1, T, 7, 5);
%! p_sm = pgibbs_ruvo_fast7e_mex (p_sm0, zeros (T, n), zeros (T, 0), 7, 0.5 * eye (n), 0.5 * S0, ...
%!                                zeros (n, 1), zeros (n, 0), zeros (n), 4 * S0, c2r, snr, uu, uu0);
%! assert (isequal (p_sm, p_sm0));
%! [c2r, snr, uu, uu0] = ariw_pg_variates (n, 20, T, 7, 5);
%! p_sm = pgibbs_ruvo_fast7e_mex (p_sm0, zeros (T, n), zeros (T, 0), 7, 0.5 * eye (n), 0.5 * S0, ...
%!                                zeros (n, 1), zeros (n, 0), zeros (n), 4 * S0, c2r, snr, uu, uu0);
%! assert (size (p_sm), [n n T]);

%!test
%! ## T = 1 has only initial-law variates.
%! [c2r, snr, uu, uu0] = ariw_pg_variates (2, 3, 1, 6, 4);
%! assert (size (c2r), [2 3]); assert (size (uu0), [1 1]);

%!error <nu0 must be a finite scalar above n - 1 = 2> ariw_pg_variates (3, 10, 5, 6, 1.5)
%!error <nu must be a finite scalar above n - 1 = 2> ariw_pg_variates (3, 10, 5, NaN, 6)
%!error <N must be a whole number> ariw_pg_variates (3, 0, 5, 6, 6)
%!error <T must be a whole number> ariw_pg_variates (3, 10, [5 6], 6, 6)
