% [params, accepted, lt] = update_transition (block, params, lt, scale, path, pathinv, ldX, prior)
% One random-walk Metropolis step on one block of the transition
% parameters given the path, targeting transition_logtarget:
%   "A"   a = diag(A), a' = a + scale * z, z ~ N(0, I_n), moving C along so
%         that the stationary mean Sbar, Sbar_ij = C_ij / (1 - a_i a_j), stays
%         where it is: C' = C .* (1 - a' a'') ./ (1 - a a'). A and C are
%         strongly tied given the path (both set the level of Sigma_t), and
%         this move follows that ridge. It is a symmetric random walk on a in
%         the coordinates (a, Sbar), whose target carries the Jacobian
%         |dC/dSbar| = prod_{i>=j} (1 - a_i a_j).
%   "C"   C' = C + scale * M E M, E symmetric with N(0, 1) entries on and
%         above the diagonal, M = diag(sqrt(diag(prior.C_mean)))
%   "nu"  nu' = nu + scale * z
% A proposal is accepted with probability min(1, exp(lt' - lt + log J' - log J))
% (J = 1 for C and nu). A proposal outside the support has lt' = -Inf and
% is rejected without evaluating the path density. lt is the current log
% target, returned updated. Draws the normals with randn, then one uniform
% with rand.
function [params, accepted, lt] = update_transition (block, params, lt, scale, path, pathinv, ldX, prior)
  n = size (params.C, 1);
  prop = params;
  logj = 0;
  switch (block)
    case 'A'
      a = diag (params.A);
      b = a + scale * randn (n, 1);
      prop.A = diag (b);
      if (all (b > 0 & b < 1))
        ra = 1 - a * a.'; rb = 1 - b * b.';
        prop.C = params.C .* (rb ./ ra);
        low = tril (true (n));
        logj = sum (log (rb(low))) - sum (log (ra(low)));
      end
    case 'C'
      E = triu (randn (n));
      E = E + triu (E, 1).';
      m = sqrt (diag (prior.C_mean));
      prop.C = params.C + scale * (m * m.') .* E;
    case 'nu'
      prop.nu = params.nu + scale * randn ();
  end
  u = rand ();
  lt_new = transition_logtarget (prop, path, pathinv, ldX, prior);
  accepted = log (u) < lt_new - lt + logj;
  if (accepted)
    params = prop;
    lt = lt_new;
  end
end

%!function q = at (p, block, v)
%!  ## the point of the step's own coordinates: for A, C follows at a fixed
%!  ## stationary mean C / (1 - a^2) (n = 1)
%!  q = setfield (p, block, v);
%!  if (strcmp (block, "A"))
%!    q.C = p.C / (1 - p.A^2) * (1 - v^2);
%!  endif
%!endfunction

%!function [g, cdf, mom] = target_grid (block, p, S, Si, ld, prior, lo, hi)
%!  ## the step's target along its coordinate; for A with the Jacobian 1 - a^2
%!  g = linspace (lo, hi, 1501)';
%!  lt = zeros (size (g));
%!  for j = 1:numel (g)
%!    lt(j) = transition_logtarget (at (p, block, g(j)), S, Si, ld, prior);
%!    if (strcmp (block, "A"))
%!      lt(j) += log (1 - g(j)^2);
%!    endif
%!  endfor
%!  d = exp (lt - max (lt));
%!  cdf = cumtrapz (g, d); Z = cdf(end); cdf /= Z;
%!  mom = [trapz(g, g .* d), trapz(g, g.^2 .* d)] / Z;
%!endfunction

%!test
%! ## Invariance of each step (n = 1): starts drawn exactly from the
%! ## conditional target (inverse CDF on a quadrature grid) stay distributed
%! ## as the target after one step. Mean, second moment and the fraction below
%! ## the target median are compared within five standard errors; the
%! ## acceptance rate shows that the steps move.
%! p = struct ("A", 0.7, "C", 0.2, "nu", 8, "mu", 0, "PHI", zeros (1, 0), "B", 0, "V0inv", 2, "nu0", 4);
%! [~, S] = ariw_simulate (p, 15, 3);
%! [Si, ld] = path_factors (S);
%! prior = struct ("A_beta", [2 2], "C_dof", 3, "C_mean", 0.3, "nu_gamma", [2 5]);
%! cases = {"A", 0, 1, 0.15; "C", 0, 3, 0.15; "nu", 2, 80, 6};
%! rand ("state", 51); randn ("state", 52);
%! K = 4000;
%! for c = 1:rows (cases)
%!   [block, lo, hi, scale] = cases{c,:};
%!   [g, cdf, mom] = target_grid (block, p, S, Si, ld, prior, lo, hi);
%!   [cu, iu] = unique (cdf);
%!   x0 = interp1 (cu, g(iu), rand (K, 1));
%!   x1 = zeros (K, 1); acc = 0; sbar = p.C / (1 - p.A^2);
%!   for k = 1:K
%!     q = at (p, block, x0(k));
%!     lt = transition_logtarget (q, S, Si, ld, prior);
%!     [q, a] = update_transition (block, q, lt, scale, S, Si, ld, prior);
%!     x1(k) = q.(block); acc += a;
%!     if (strcmp (block, "A"))
%!       assert (q.C / (1 - q.A^2), sbar, 1e-12);   # the move keeps the stationary mean
%!     endif
%!   endfor
%!   sd = sqrt (mom(2) - mom(1)^2);
%!   assert (abs (mean (x1) - mom(1)) < 5 * sd / sqrt (K), block);
%!   sd2 = std (x1.^2);
%!   assert (abs (mean (x1.^2) - mom(2)) < 5 * sd2 / sqrt (K), block);
%!   med = interp1 (cu, g(iu), 0.5);
%!   assert (abs (mean (x1 < med) - 0.5) < 5 * 0.5 / sqrt (K), block);
%!   assert (acc / K > 0.15 && acc / K < 0.9, block);
%!   assert (mean (x1 != x0) > 0.15, block);
%! endfor

%!test
%! ## Invariance of the A step at n = 2, where its Jacobian has the cross term
%! ## 1 - a_1 a_2: starts drawn from the conditional target of (a_1, a_2) at
%! ## the fixed stationary mean (a 100-by-100 quadrature grid, uniform within
%! ## a cell) stay distributed as that target after three steps. The means
%! ## of a_1, a_2, a_1 a_2, a_1^2, a_2^2 are compared with the grid's within
%! ## four standard errors. (A Jacobian without the cross term moves the mean
%! ## of a_1 a_2 by about six.)
%! p = struct ("A", diag ([0.6 0.75]), "C", [0.25 0.05; 0.05 0.2], "nu", 9, "mu", zeros (2, 1),
%!             "PHI", zeros (2, 0), "B", zeros (2), "V0inv", 2 * eye (2), "nu0", 5);
%! [~, S] = ariw_simulate (p, 12, 3);
%! [Si, ld] = path_factors (S);
%! prior = struct ("A_beta", [2 2], "C_dof", 5, "C_mean", [0.3 0.05; 0.05 0.3], "nu_gamma", [2 5]);
%! sbar = p.C ./ (1 - diag (p.A) * diag (p.A).');
%! low = logical (tril (ones (2)));
%! G = 100; h = 1 / G; c = ((1:G) - 0.5) * h;
%! L = zeros (G);
%! for i = 1:G
%!   for j = 1:G
%!     a = [c(i); c(j)]; q = p; q.A = diag (a); r = 1 - a * a.'; q.C = sbar .* r;
%!     L(i,j) = transition_logtarget (q, S, Si, ld, prior) + sum (log (r(low)));
%!   endfor
%! endfor
%! w = exp (L - max (L(:))); w /= sum (w(:));
%! [I, J] = ndgrid (c, c);
%! truth = [sum(w(:) .* I(:)), sum(w(:) .* J(:)), sum(w(:) .* I(:) .* J(:)), ...
%!          sum(w(:) .* (I(:).^2 + h^2 / 12)), sum(w(:) .* (J(:).^2 + h^2 / 12))];
%! rand ("state", 61); randn ("state", 62);
%! K = 6000;
%! [~, cell] = histc (rand (K, 1), [0; cumsum(w(:))]);
%! [ci, cj] = ind2sub ([G G], cell);
%! x0 = [c(ci)(:), c(cj)(:)] + h * (rand (K, 2) - 0.5);
%! x1 = zeros (K, 2); acc = 0;
%! for k = 1:K
%!   q = p; a = x0(k,:).'; q.A = diag (a); q.C = sbar .* (1 - a * a.');
%!   lt = transition_logtarget (q, S, Si, ld, prior);
%!   for s = 1:3
%!     [q, moved, lt] = update_transition ("A", q, lt, 0.2, S, Si, ld, prior);
%!     acc += moved;
%!   endfor
%!   b = diag (q.A);
%!   assert (q.C ./ (1 - b * b.'), sbar, 1e-12);   # the move keeps the stationary mean
%!   x1(k,:) = b.';
%! endfor
%! F = [x1, x1(:,1) .* x1(:,2), x1.^2];
%! z = (mean (F) - truth) ./ (std (F) / sqrt (K));
%! assert (all (abs (z) < 4), sprintf ("z = %s", mat2str (z, 3)));
%! assert (acc / (3 * K) > 0.2 && acc / (3 * K) < 0.9, sprintf ("acceptance %.3f", acc / (3 * K)));
