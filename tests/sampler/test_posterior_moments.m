## The update leaves the right law invariant. For n = 1 and T = 2 the
## inverse-Wishart laws are inverse-gamma and the posterior of (Σ_1, Σ_2)
## given y can be integrated on a grid; a chain of updates, each fed its
## predecessor's path and fresh variates, must reproduce its first two
## moments within a few Monte-Carlo standard errors (batch means, which
## absorb the chain's autocorrelation).

%!test
%! d0 = 16; V0inv = 14;            # Σ_1 ~ IG(d0/2, V0inv/2), mean 1
%! nu = 20; A = 0.8; C = 0.36;     # Σ_2 | Σ_1 ~ IG(nu/2, (nu-2)(C + A²Σ_1)/2)
%! mu = 0.1; PHI = 0.2; B = 0.5; x = [1; 1];
%! y = [2.0; 1.8];
%!
%! ## Exact moments by quadrature on a logarithmic grid.
%! u = linspace (log (0.03), log (12), 700);
%! [s1, s2] = ndgrid (exp (u), exp (u));
%! logig = @(s, a, b) a .* log (b) - gammaln (a) - (a + 1) .* log (s) - b ./ s;
%! lognorm = @(yy, s) -0.5 * log (2 * pi * s) - (yy - (PHI + mu + B * log (s))) .^ 2 ./ (2 * s);
%! lp = logig (s1, d0 / 2, V0inv / 2) + logig (s2, nu / 2, (nu - 2) * (C + A^2 * s1) / 2) ...
%!      + lognorm (y(1), s1) + lognorm (y(2), s2) + log (s1) + log (s2);
%! p = exp (lp - max (lp(:)));
%! p /= sum (p(:));
%! exact = [sum(p(:) .* s1(:)), sum(p(:) .* s2(:)), sum(p(:) .* s1(:) .^ 2), sum(p(:) .* s2(:) .^ 2)];
%!
%! ## The chain.
%! rand ("state", 42); randn ("state", 43); randg ("state", 44);
%! N = 10; T = 2; K = 6000; burn = 200;
%! path = ones (1, 1, T);
%! draws = zeros (K, 2);
%! for k = 1:K
%!   c2r = zeros (1, N, T);
%!   c2r(1,:,1) = 2 * randg (d0 / 2, 1, N);
%!   c2r(1,:,2) = 2 * randg (nu / 2, 1, N);
%!   path = pgibbs_ruvo_fast7e_mex (path, y, x, nu, A, C, mu, PHI, B, V0inv, c2r, zeros (0, N, T), ...
%!                                  rand (N, T), rand (T, 1));
%!   draws(k,:) = path(:)';
%! endfor
%! draws = draws(burn+1:end, :);
%! f = [draws, draws .^ 2];
%! nb = 40;
%! m = rows (f) / nb;
%! batch = squeeze (mean (reshape (f, m, nb, 4), 1));
%! est = mean (f);
%! se = std (batch) / sqrt (nb);
%! z = (est - exact) ./ se;
%! assert (all (abs (z) < 4), sprintf ("z-scores %s", mat2str (z, 3)));
%! ## The check has power: the prior means (both 1) and the filtering mean
%! ## of Σ_1 given y_1 alone (what a draw without the backward re-weighting
%! ## would target) lie many standard errors away.
%! assert (all (abs ((est(1:2) - 1) ./ se(1:2)) > 6));
%! s = exp (u);
%! q = exp (logig (s, d0 / 2, V0inv / 2) + lognorm (y(1), s) + log (s));
%! filtered = sum (q .* s) / sum (q);
%! assert (abs (filtered - exact(1)) / se(1) > 6);
