## state = init_state (model)
## Starting point of one chain, drawn from the generators already seeded for
## that chain, so that chains start apart (for R-hat to mean something):
## G from the least-squares fit model.ols.G with B = 0, diag(A) uniform on
## (0.6, 0.97), C = (1 - a a') .* S scaled by a factor in (0.5, 2), nu - n - 1
## uniform on (5, 40), and every path slice S times a factor in (0.7, 1.4),
## S the least-squares residual covariance. Proposal scales start at
## model.scale0.
function state = init_state (model)
  n = model.n; S = model.ols.S;
  u = rand (n + 3, 1);
  a = 0.6 + 0.37 * u(1:n);
  P.A = diag (a);
  P.C = (1 - a * a.') .* S * 2 ^ (2 * u(n+1) - 1);
  P.C = (P.C + P.C.') / 2;
  P.nu = n + 1 + 5 + 35 * u(n+2);
  P.mu = model.ols.G(:,1);
  P.PHI = model.ols.G(:,2:1+model.p);
  P.B = zeros (n);
  P.V0inv = model.prior.V0inv;
  P.nu0 = model.prior.nu0;
  state.params = orderfields (P, {"A", "C", "nu", "mu", "PHI", "B", "V0inv", "nu0"});
  state.path = repmat (S * (0.7 + 0.7 * u(n+3)), [1, 1, model.T]);
  [state.pathinv, state.ldX] = path_factors (state.path);
  state.scale = model.scale0;
endfunction
