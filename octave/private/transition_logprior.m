% lp = transition_logprior (params, prior)
% Log prior density of A, C and nu, normalising constants included:
%   A = diag(a), a_i ~ Beta(prior.A_beta(1), prior.A_beta(2)) independently;
%   C ~ Wishart(prior.C_dof, prior.C_mean / prior.C_dof)   (mean prior.C_mean);
%   nu - n - 1 ~ Gamma(shape prior.nu_gamma(1), scale prior.nu_gamma(2)).
% -Inf outside the support (off-diagonal A, a_i outside (0, 1), C not
% positive definite, nu <= n + 1).
function lp = transition_logprior (params, prior)
  A = params.A; C = params.C; nu = params.nu;
  n = size (C, 1);
  a = diag (A);
  lp = -Inf;
  if (any (a <= 0 | a >= 1))
    return;
  end
  off = A - diag (a);
  if (any (off(:)) || ~(nu > n + 1))
    return;
  end
  [R, bad] = chol (C);
  if (bad)
    return;
  end
  al = prior.A_beta(1); be = prior.A_beta(2);
  lpa = sum ((al - 1) * log (a) + (be - 1) * log1p (-a)) - n * betaln (al, be);
  d = prior.C_dof; S = prior.C_mean / d;
  ldC = 2 * sum (log (diag (R)));
  lpc = (d - n - 1) / 2 * ldC - trace (S \ C) / 2 - d * n / 2 * log (2) ...
        - d / 2 * log (det (S)) - (n * (n - 1) / 4 * log (pi) + sum (gammaln ((d + 1 - (1:n)) / 2)));
  k = prior.nu_gamma(1); th = prior.nu_gamma(2); v = nu - n - 1;
  lpn = (k - 1) * log (v) - v / th - gammaln (k) - k * log (th);
  lp = lpa + lpc + lpn;
end

%!test
%! ## Each factor integrates to 1 (n = 1: quadrature over a, C and nu).
%! prior = struct ("A_beta", [2 3], "C_dof", 4, "C_mean", 0.7, "nu_gamma", [2.5 4]);
%! base = struct ("A", 0.5, "C", 0.7, "nu", 6);
%! f = @(field, v) exp (transition_logprior (setfield (base, field, v), prior));
%! la = transition_logprior (base, prior);
%! ## The density factorises, f = fa fc fn, so the integral over one
%! ## coordinate with the others at the base point is the product of the
%! ## other two factors there, and the three integrals multiply to f^2.
%! Ia = quadgk (@(v) arrayfun (@(u) f ("A", u), v), 0, 1);
%! Ic = quadgk (@(v) arrayfun (@(u) f ("C", u), v), 0, Inf);
%! In = quadgk (@(v) arrayfun (@(u) f ("nu", u), v), 2, Inf);
%! assert (Ia * Ic * In / exp (la)^2, 1, 1e-6);
%! ## and the C factor is the Wishart(4, 0.7/4) = Gamma(2, 0.35) density
%! g = @(c) (2 - 1) * log (c) - c / 0.35 - gammaln (2) - 2 * log (0.35);
%! assert (log (f ("C", 1.3)) - log (f ("C", 0.4)), g (1.3) - g (0.4), 1e-12);
%!test
%! prior = struct ("A_beta", [1 1], "C_dof", 4, "C_mean", eye (2), "nu_gamma", [2 10]);
%! p = struct ("A", diag ([0.5 0.5]), "C", eye (2), "nu", 5);
%! assert (isfinite (transition_logprior (p, prior)));
%! assert (transition_logprior (setfield (p, "A", diag ([1 0.5])), prior), -Inf);
%! assert (transition_logprior (setfield (p, "A", [0.5 0.1; 0 0.5]), prior), -Inf);
%! assert (transition_logprior (setfield (p, "C", [1 2; 2 1]), prior), -Inf);
%! assert (transition_logprior (setfield (p, "nu", 3), prior), -Inf);
