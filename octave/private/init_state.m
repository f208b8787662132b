% state = init_state (model)
% Starting point of one chain, drawn from the generators already seeded for
% that chain, so that chains start apart (for R-hat to mean something):
% G from the least-squares fit model.ols.G with B = 0, diag(A) uniform on
% (0.6, 0.97), C = D S D with D = diag(sqrt(1 - a.^2)) scaled by a factor in
% (0.5, 2), nu - n - 1 uniform on (5, 40), and every path slice S times a
% factor in (0.7, 1.4), S the least-squares residual covariance (positive
% definite, build_model). Proposal scales start at model.scale0.
% C = D S D is positive definite whenever S is, and gives the stationary
% mean C_ij / (1 - a_i a_j) the variances of S. (C = S - A S A, which
% would give it all of S, is indefinite when S is nearly singular, as for
% series of which one is nearly a combination of the others.)
function state = init_state (model)
  n = model.n; S = model.ols.S;
  u = rand (n + 3, 1);
  a = 0.6 + 0.37 * u(1:n);
  P.A = diag (a);
  d = sqrt (1 - a .^ 2);
  P.C = (d * d.') .* S * 2 ^ (2 * u(n+1) - 1);
  P.nu = n + 1 + 5 + 35 * u(n+2);
  P.mu = model.ols.G(:,1);
  P.PHI = model.ols.G(:,2:1+model.p);
  P.B = zeros (n);
  P.V0inv = model.prior.V0inv;
  P.nu0 = model.prior.nu0;
  state.params = orderfields (P, {'A', 'C', 'nu', 'mu', 'PHI', 'B', 'V0inv', 'nu0'});
  state.path = repmat (S * (0.7 + 0.7 * u(n+3)), [1, 1, model.T]);
  [state.pathinv, state.ldX] = path_factors (state.path);
  state.scale = model.scale0;
end

%!test
%! ## Every start is in the support: A in (0, 1), C and the path slices
%! ## positive definite, nu > n + 1. The residual covariance of three series
%! ## of which the third is the difference of the first two up to rounding
%! ## (as a real rate is an interest rate less inflation) is nearly singular.
%! randn ("state", 5);
%! X = cumsum (randn (200, 2)); X(:,3) = round (100 * (X(:,1) - X(:,2))) / 100;
%! E = X - mean (X); S = E.' * E / 199; S = (S + S.') / 2;
%! for Sc = {S, [2 0.3; 0.3 1], 0.7}
%!   S = Sc{1}; n = rows (S); [~, bad] = chol (S); assert (bad, 0);
%!   model = struct ("n", n, "T", 6, "p", n, "ols", struct ("G", zeros (n, 1 + n), "S", S),
%!                   "prior", struct ("V0inv", S, "nu0", n + 4), "scale0", struct ("A", 0.02, "C", 0.1, "nu", 2));
%!   rand ("state", 7);
%!   for k = 1:200
%!     st = init_state (model);
%!     a = diag (st.params.A);
%!     assert (all (a > 0 & a < 1) && isdiag (st.params.A));
%!     [~, bad] = chol (st.params.C);
%!     assert (! bad && issymmetric (st.params.C), sprintf ("eig (C) = %s", mat2str (eig (st.params.C), 3)));
%!     assert (st.params.nu > n + 1);
%!     [~, ~, bad] = path_factors (st.path);
%!     assert (bad, 0);
%!     ## the stationary variances are those of S times the start's factor
%!     v = diag (st.params.C) ./ (1 - a .^ 2) ./ diag (S);
%!     assert (v, v(1) * ones (n, 1), 1e-12); assert (v(1) > 0.5 && v(1) < 2);
%!   endfor
%! endfor
