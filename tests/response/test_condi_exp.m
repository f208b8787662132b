## Behaviour of condi_exp_logdiag2017withUNC: agreement with the plain Octave
## statement in condi_exp_oracle.m, closed forms and the shape rules.

%!function r = relerr (a, b)
%!  d = abs (a(:) - b(:));
%!  r = max (vertcat (0, d ./ max (1, abs (b(:)))));
%!endfunction

%!function out = call_entry (args)
%!  out = cell (1, 5);
%!  [out{:}] = condi_exp_logdiag2017withUNC (args{:});
%!endfunction

## Covariance of the half-vectorised inverse-Wishart matrix with scale S,
## from its first and second moments.
%!function V = iw_vech_cov (S, nu)
%!  n = rows (S); h = nu - n;
%!  [ii, jj] = find (tril (ones (n)));
%!  m = numel (ii); V = zeros (m);
%!  for a = 1:m
%!    for b = 1:m
%!      i = ii(a); j = jj(a); k = ii(b); l = jj(b);
%!      second = ((h - 2) * S(i,j) * S(k,l) + S(i,k) * S(j,l) + S(i,l) * S(k,j)) / (h * (h - 1) * (h - 3));
%!      V(a, b) = second - S(i,j) * S(k,l) / (h - 1) ^ 2;
%!    endfor
%!  endfor
%!endfunction

%!test
%! ## Random valid cases against the oracle, horizon by horizon.
%! cfgs = [2 2 4 3; 3 1 5 4; 1 3 3 5; 2 3 6 5; 3 0 2 3; 4 2 3 4; 2 1 1 3];
%! for s = 1:3
%!   for c = cfgs'
%!     args = resp_case (c(1), c(2), c(3), c(4), 100 * s + c(1));
%!     got = call_entry (args);
%!     want = cell (1, 5);
%!     [want{:}] = condi_exp_oracle (args{:});
%!     for q = 1:4
%!       assert (size (got{q}), size (want{q}));
%!       assert (relerr (got{q}, want{q}) < 1e-10, sprintf ("output %d, case %s", q, mat2str (c')));
%!     endfor
%!     assert (isnan (got{5}) && isscalar (got{5}) && isa (got{5}, "double"));
%!   endfor
%! endfor

%!test
%! ## nlength = 1 without impulse: Sigma_1 = C + A*SIG0*A' and no draw.
%! args = resp_case (3, 2, 6, 1, 7);
%! args{8} = 0;
%! args{15} = args{15}(:, :, :, 1) * NaN;   # never read at horizon 1
%! [A, B, C, SIG0, y0, ls] = deal (args{1}, args{2}, args{3}, args{10}, args{9}, args{16});
%! out = call_entry (args);
%! S1 = C + A * SIG0 * A';
%! assert (out{2}, S1, 1e-12);
%! assert (out{3}, diag (log (diag (S1))), 1e-12);
%! assert (size (out{1}), [3 1]);
%! assert (out{1}, y0(:, 1) + B * log (diag (S1)), 1e-12);
%! e = chol (S1, "lower") * ls(:, :, 1);
%! assert (size (out{4}), [3 1]);
%! assert (out{4}, var (e, 0, 2), 1e-12);

%!test
%! ## The impulse moves horizon 1 by column nirf of chol(vcvvol,'lower')*Q.
%! args = resp_case (3, 1, 2, 2, 11);
%! [A, C, nu, SIG0, Q, L] = deal (args{1}, args{3}, args{6}, args{10}, args{12}, args{13});
%! impact = chol (iw_vech_cov ((A * SIG0 * A' + C) * (nu - 4), nu), "lower") * Q;
%! args{8} = 0;
%! base = call_entry (args);
%! for nirf = [1 4 6]
%!   args{8} = nirf;
%!   shocked = call_entry (args);
%!   d = L * reshape (shocked{2}(:, :, 1) - base{2}(:, :, 1), [], 1);
%!   assert (d, impact(:, nirf), 1e-10);
%! endfor
%! ## Non-positive and NaN positions mean no impulse.
%! for nirf = [-3 NaN]
%!   args{8} = nirf;
%!   assert (isequal (call_entry (args)(1:4), base(1:4)));
%! endfor

%!test
%! ## Identity innovations and zero level shocks: every path follows
%! ## Sigma_t = (nu - n - 1)*(C + A*Sigma_{t-1}*A') and the levels their
%! ## deterministic recursion, so irfvar2 is zero.
%! n = 2; K = 3; T = 6;
%! args = resp_case (n, 1, K, T, 5);
%! args{15} = repmat (eye (n), [1 1 K T]);
%! args{16} = zeros (n, K, T);
%! [A, B, C, PHI, mu, nu] = deal (args{1:6});
%! out = call_entry (args);
%! Sig = out{2}(:, :, 1);
%! y = out{1}(:, 1);
%! for t = 2:T
%!   Sig = (nu - n - 1) * (C + A * Sig * A');
%!   y = mu + B * log (diag (Sig)) + PHI * y;
%!   assert (out{2}(:, :, t), Sig, 1e-10 * norm (Sig));
%!   assert (out{3}(:, :, t), diag (log (diag (Sig))), 1e-12);
%!   assert (out{1}(:, t), y, 1e-10);
%! endfor
%! ## Equal paths leave only the rounding of their mean, (x + x + x)/3 - x.
%! assert (out{4}, zeros (n, T), 1e-28);

%!test
%! ## p = 3: lag block b at horizon t <= 3 is y0(:, b); from horizon 4 on only
%! ## simulated levels enter. Paths are deterministic here.
%! n = 2; K = 2; T = 5;
%! args = resp_case (n, 3, K, T, 9);
%! args{15} = repmat (eye (n), [1 1 K T]);
%! args{16} = zeros (n, K, T);
%! [B, PHI, mu, y0] = deal (args{2}, args{4}, args{5}, args{9});
%! P1 = PHI(:, 1:2); P2 = PHI(:, 3:4); P3 = PHI(:, 5:6);
%! out = call_entry (args);
%! y = out{1};
%! ld = @(t) log (diag (out{2}(:, :, t)));
%! assert (y(:, 2), mu + B * ld (2) + P1 * y(:, 1) + P2 * y0(:, 2) + P3 * y0(:, 3), 1e-10);
%! assert (y(:, 3), mu + B * ld (3) + P1 * y(:, 2) + P2 * y(:, 1) + P3 * y0(:, 3), 1e-10);
%! assert (y(:, 4), mu + B * ld (4) + P1 * y(:, 3) + P2 * y(:, 2) + P3 * y(:, 1), 1e-10);
%! ## Column 1 of y0 enters only through horizon 1.
%! args2 = args; args2{9}(:, 2:3) = args2{9}(:, 2:3) + 1;
%! out2 = call_entry (args2);
%! assert (out2{1}(:, 1), y(:, 1));
%! assert (any (abs (out2{1}(:, 2) - y(:, 2)) > 1e-6));

%!test
%! ## PHI n-by-0 (p = 0): no lag terms, the same as a zero n-by-n PHI.
%! args = resp_case (2, 1, 3, 4, 21);
%! args{4} = zeros (2, 0);
%! a = call_entry (args);
%! args{4} = zeros (2, 2);
%! b = call_entry (args);
%! for q = 1:4
%!   assert (a{q}, b{q}, 1e-14);
%! endfor

%!test
%! ## K = 1: irfvar2 is zero and irfmean1 is the single path.
%! args = resp_case (2, 2, 1, 4, 3);
%! out = call_entry (args);
%! assert (out{4}, zeros (2, 4));
%! want = cell (1, 5);
%! [want{:}] = condi_exp_oracle (args{:});
%! assert (relerr (out{1}, want{1}) < 1e-12);

%!test
%! ## K = 0: means over no paths are NaN (diagonal only in output 3), the
%! ## variance is zero, horizon 1 of the covariance is still Sigma_1.
%! n = 2; T = 3;
%! args = resp_case (n, 1, 0, T, 4);
%! assert (size (args{15}, 3), 0);
%! out = call_entry (args);
%! assert (size (out{1}), [n T]);
%! assert (all (isnan (out{1}(:))));
%! assert (all (isfinite (out{2}(:, :, 1)(:))));
%! assert (all (isnan (out{2}(:, :, 2:T)(:))));
%! for t = 2:T
%!   assert (isnan (diag (out{3}(:, :, t))));
%!   assert (out{3}(1, 2, t), 0);
%!   assert (out{3}(2, 1, t), 0);
%! endfor
%! assert (out{4}, zeros (n, T));

%!test
%! ## n = 1: outputs 1 and 4 are nlength-by-1; nlength = 1 gives n-by-1.
%! out = call_entry (resp_case (1, 2, 4, 5, 8));
%! assert (size (out{1}), [5 1]);
%! assert (size (out{4}), [5 1]);
%! assert (size (out{2}), [1 1 5]);
%! out = call_entry (resp_case (1, 1, 4, 1, 8));
%! assert (size (out{1}), [1 1]);
%! out = call_entry (resp_case (3, 1, 4, 1, 8));
%! assert (size (out{1}), [3 1]);
%! assert (size (out{2}), [3 3]);

%!test
%! ## Asking for no output still returns the first.
%! args = resp_case (2, 1, 2, 2, 1);
%! condi_exp_logdiag2017withUNC (args{:});
%! assert (size (ans), [2 2]);

%!test
%! ## Inputs are left unchanged; extra innovation pages are ignored.
%! args = resp_case (2, 2, 3, 3, 12);
%! copy = args;
%! a = call_entry (args);
%! assert (isequal (args, copy));
%! args{15} = cat (4, args{15}, ones (2, 2, 3));
%! args{16} = cat (3, args{16}, ones (2, 3));
%! assert (isequal (call_entry (args)(1:4), a(1:4)));
