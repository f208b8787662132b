% ARIW_IW_VARIATES  Variates of T-by-S inverse-Wishart innovations, as gen_Inuwishinv takes them.
%
%   [c2r, snr] = ariw_iw_variates (n, nu, T, S)
%
%   The innovations have order n, nu degrees of freedom and
%   identity scale (Bartlett construction):
%
%     c2r
%       n-by-T-by-S; c2r(k,j,i) is chi-square with nu - k + 1
%       degrees of freedom, drawn as 2*randg((nu-k+1)/2) (Octave has no
%       chi2rnd without the statistics package).
%     snr
%       n(n-1)/2-by-T-by-S standard normal variates (randn).
%
%   Row k of c2r is drawn first, for k = 1 ... n, then snr, so
%   fixed states of randg and randn reproduce both arrays.
%   nu must exceed n - 1 (every degree of freedom positive);
%   an inverse-Wishart law with a finite mean needs nu > n + 1.
%
%   Example:
%     randg ('state', 1); randn ('state', 2);
%     [c2r, snr] = ariw_iw_variates (3, 10, 1000, 1);
%     W = gen_Inuwishinv (c2r, snr);   % mean close to eye (3) / (10 - 3 - 1)
%
%   See also gen_Inuwishinv, ariw_pg_variates.
function [c2r, snr] = ariw_iw_variates (n, nu, T, S)
  if (nargin ~= 4)
    usage_error ('ariw_iw_variates');
  end
  is_count = @(v) isnumeric (v) && isreal (v) && isscalar (v) && v >= 0 && v == fix (v) && isfinite (v);
  names = {'n', 'T', 'S'};
  vals = {n, T, S};
  for k = 1:3
    if (~is_count (vals{k}))
      input_error ('ariw_iw_variates', 'badValue', ...
             '%s must be a whole number >= 0', names{k});
    end
  end
  if (~(isnumeric (nu) && isreal (nu) && isscalar (nu) && nu > n - 1 && isfinite (nu)))
    input_error ('ariw_iw_variates', 'badValue', ...
           'nu must be a finite scalar above n - 1 = %d', n - 1);
  end
  n = double (n); T = double (T); S = double (S); nu = double (nu);
  c2r = zeros (n, T, S);
  for k = 1:n
    c2r(k,:,:) = 2 * randg ((nu - k + 1) / 2, 1, T, S);
  end
  snr = randn (n * (n - 1) / 2, T, S);
end

%!test
%! ## Chi-square moments of each row against its law: mean d, variance 2d,
%! ## tolerances of five standard errors.
%! randg ("state", 11); randn ("state", 12);
%! n = 3; nu = 7.5; T = 4000; S = 5;
%! [c2r, snr] = ariw_iw_variates (n, nu, T, S);
%! assert (size (c2r), [n, T, S]);
%! assert (size (snr), [3, T, S]);
%! M = T * S;
%! for k = 1:n
%!   x = c2r(k,:)(:); d = nu - k + 1;
%!   assert (abs (mean (x) - d) < 5 * sqrt (2 * d / M));
%!   ## fourth central moment of chi-square(d): 12 d^2 + 48 d
%!   se_var = sqrt ((12 * d^2 + 48 * d - (2 * d)^2) / M);
%!   assert (abs (var (x) - 2 * d) < 5 * se_var);
%!   assert (all (x >= 0));
%! endfor
%! z = snr(:);
%! assert (abs (mean (z)) < 5 / sqrt (numel (z)));
%! assert (abs (var (z) - 1) < 5 * sqrt (2 / numel (z)));
%! assert (abs (mean (z.^3)) < 5 * sqrt (15 / numel (z)));

%!test
%! ## The innovations built from these variates have the inverse-Wishart
%! ## mean I/(nu - n - 1).
%! randg ("state", 3); randn ("state", 4);
%! n = 2; nu = 9; [c2r, snr] = ariw_iw_variates (n, nu, 20000, 1);
%! W = gen_Inuwishinv (c2r, snr);
%! W11 = squeeze (W(1,1,:)); W12 = squeeze (W(1,2,:));
%! assert (abs (mean (W11) - 1 / (nu - n - 1)) < 5 * std (W11) / sqrt (20000));
%! assert (abs (mean (W12)) < 5 * std (W12) / sqrt (20000));

%!test
%! ## Fixed states reproduce the arrays; other states give others.
%! randg ("state", 5); randn ("state", 6); [a1, b1] = ariw_iw_variates (4, 6, 3, 2);
%! randg ("state", 5); randn ("state", 6); [a2, b2] = ariw_iw_variates (4, 6, 3, 2);
%! assert (isequal (a1, a2) && isequal (b1, b2));
%! randg ("state", 7); [a3, b3] = ariw_iw_variates (4, 6, 3, 2);
%! assert (! isequal (a1, a3));

%!test
%! ## n = 1: snr has zero rows, as the generator needs.
%! [c2r, snr] = ariw_iw_variates (1, 3, 5, 2);
%! assert (size (c2r), [1, 5, 2]); assert (size (snr), [0, 5, 2]);
%! assert (size (gen_Inuwishinv (c2r, snr)), [1, 1, 5, 2]);

%!error <nu must be a finite scalar above n - 1 = 2> ariw_iw_variates (3, 2, 5, 1)
%!error <T must be a whole number> ariw_iw_variates (3, 6, 2.5, 1)
%!error <n must be a whole number> ariw_iw_variates (-1, 6, 2, 1)
%!error <Invalid call> ariw_iw_variates (3, 6, 2)
