## The particle Gibbs path update through the plug-in of the build under test.

%!shared build
%! build = getenv ("ARIW_BUILD");

## Agreement with the plain-Octave statement of the update, chosen indices
## included, over orders, particle counts and lengths.
%!test
%! for n = [1 2 3 5]
%!   for N = [1 2 50]
%!     for T = [1 2 30]
%!       pg_assert_oracle (pg_case (n, N, T, 1000 * n + 10 * N + T), 1e-10);
%!     endfor
%!   endfor
%! endfor

## One particle: the reference path comes back bit for bit, extra slices of
## p_sm0 and extra rows of yt and xt ignored.
%!test
%! a = pg_case (3, 1, 6, 11);
%! ref = a{1};
%! a{1} = cat (3, ref, 5 * repmat (eye (3), 1, 1, 2));
%! a{2} = [a{2}; 1e3 * ones(2, 3)];
%! a{3} = [a{3}; NaN(2, 2)];
%! [p_sm, p_sminv, p_neff] = pgibbs_ruvo_fast7e_mex (a{:});
%! assert (isequal (p_sm, ref));
%! assert (isequal (p_neff, ones (6, 1)));
%! for t = 1:6
%!   assert (p_sminv(:,:,t) * ref(:,:,t), eye (3), 1e-12);
%! endfor

## T = 1: pg_uu is never read; the one choice uses pg_uu0(1).
%!test
%! a = pg_case (2, 8, 1, 12);
%! [s1, i1, n1] = pgibbs_ruvo_fast7e_mex (a{:});
%! a{13} = zeros (0, 0);
%! [s2, i2, n2] = pgibbs_ruvo_fast7e_mex (a{:});
%! assert (isequal (s1, s2) && isequal (i1, i2) && isequal (n1, n2));
%! assert (size (s1), [2 2]);
%! assert (size (n1), [1 1]);
%! pg_assert_oracle (a, 1e-10);

## Identical calls give identical bits; pg_uu0 as a row or a column, extra
## columns of pg_uu and extra elements of pg_uu0 change nothing; the first
## uniform of each resampling is overwritten, so any value there is harmless.
%!test
%! a = pg_case (3, 40, 20, 13);
%! [s, si, ne] = pgibbs_ruvo_fast7e_mex (a{:});
%! [s2, si2, ne2] = pgibbs_ruvo_fast7e_mex (a{:});
%! assert (isequal (s, s2) && isequal (si, si2) && isequal (ne, ne2));
%! variants = {};
%! b = a; b{14} = a{14}'; variants{end+1} = b;
%! b = a; b{13} = [a{13}, rand(40, 3)]; b{14} = [a{14}; 0.5; 0.5]; variants{end+1} = b;
%! b = a; b{13}(1,:) = NaN; variants{end+1} = b;
%! b = a; b{13}(1,2:end) = 7; variants{end+1} = b;
%! for k = 1:numel (variants)
%!   [s2, si2, ne2] = pgibbs_ruvo_fast7e_mex (variants{k}{:});
%!   assert (isequal (s, s2) && isequal (si, si2) && isequal (ne, ne2), "variant %d", k);
%! endfor

## A call with no output requested still returns p_sm.
%!test
%! a = pg_case (2, 3, 4, 14);
%! pgibbs_ruvo_fast7e_mex (a{:});
%! assert (size (ans), [2 2 4]);

## Realistic sizes where the plain exponentials fail. nu = 100, n = 10: the
## backward log weights pass 709 and overflow. Data far from every particle:
## every forward log density is below -745 and underflows. Both now give
## the well-defined weights.
%!test
%! a = pg_case (10, 20, 5, 15, 100);
%! shifted = pg_assert_oracle (a, 1e-10);
%! assert (shifted(2) > 0);
%! a = pg_case (3, 30, 6, 16);
%! a{2} = a{2} + 60;
%! shifted = pg_assert_oracle (a, 1e-10);
%! assert (shifted(1) > 0);

## A demanding regime: large nu and data perturbed by noise of scale 10.
## The backward log weights pass 709 at every step, so every backward
## normalisation takes the shifted form, and still agrees with the oracle.
%!test
%! for n = [4 8]
%!   for nu = [200 1000]
%!     a = pg_case (n, 50, 20, 7100 + n + nu, nu);
%!     a{2} = a{2} + 10 * randn (size (a{2}));
%!     shifted = pg_assert_oracle (a, 1e-10);
%!     assert (shifted(2), 19);
%!   endfor
%! endfor

## The backward weights p_wnt(t,i)*exp(pT1(i)) where the particle of the
## largest transition density has forward weight 0. n = 1: the reference
## (state 1) fits y_1 = 50 so badly that its forward weight underflows to 0,
## yet the state chosen at t = 2 is the reference again, and the log
## transition density of it from state 1 exceeds that from the proposals
## (about 20) by thousands. Shifting by the largest transition density alone
## leaves 0*1 + p*exp(-5000) = 0 and the draw fails; the log weights
## log(p_wnt) + pT1 give the proposals their due, here in closed form:
## forward weights proportional to exp(-log(s)/2 - 50^2/(2 s)), transition
## log densities 500 log(psi) - psi/2 with psi = 998 (s + 0.001).
%!test
%! N = 3; T = 2;
%! s = [20 20.001];
%! c2r = ones (1, N, T);
%! c2r(1,2:3,1) = 20 ./ s;
%! c2r(1,:,2) = 998;
%! a = {reshape([1 1], 1, 1, 2), [50; 0], zeros(2, 1), 1000, 1, 1e-3, 0, 0, 0, 20, ...
%!      c2r, zeros(0, N, T), [0 0.5; 0 0.5; 0 0.5], [0.5; 0.3]};
%! shifted = pg_assert_oracle (a, 1e-10);
%! assert (shifted, [0 1]);
%! psi = 998 * (s + 1e-3);
%! h = -log (s) / 2 - 50^2 ./ (2 * s) + 500 * log (psi) - psi / 2;
%! w2 = 1 / (1 + exp (h(2) - h(1)));
%! assert (w2 > 0.1 && w2 < 0.9);
%! for u = [w2 - 1e-6, w2 + 1e-6; 1, 2]
%!   a{14}(1) = u(1);
%!   p_sm = pgibbs_ruvo_fast7e_mex (a{:});
%!   assert (p_sm(:), [s(u(2)); 1], 1e-12);
%! endfor

## Log weights that are NaN, or all -Inf, still end the call.
%!test
%! a = pg_case (2, 5, 3, 17);
%! a{2}(1,1) = NaN;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (a{:})), "ariw:runtime:indexOutOfBounds");
%! a = pg_case (1, 5, 1, 18);
%! a{2}(1) = Inf;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (a{:})), "ariw:runtime:indexOutOfBounds");
%! ## One particle and nu = n + 1: every transition scale is zero, so every
%! ## backward log weight is -Inf.
%! a = pg_case (2, 1, 2, 19);
%! a{4} = 3;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (a{:})), "ariw:runtime:indexOutOfBounds");

## The failure table: each malformed input ends the call with its identifier.
%!test
%! n = 2; N = 4; T = 3;
%! a = pg_case (n, N, T, 20);
%! oob = "ariw:runtime:indexOutOfBounds";
%! cases = {
%!   11, zeros(n, N, 0), oob
%!   11, zeros(n, 0, T), oob
%!   2,  a{2}(1:T-1,:), oob
%!   3,  a{3}(1:T-1,:), oob
%!   1,  a{1}(:,:,1:T-1), oob
%!   12, a{12}(:,1:N-1,:), oob
%!   12, a{12}(:,:,1:T-1), oob
%!   13, zeros(0, T), oob
%!   13, a{13}(1:N-1,:), oob
%!   13, a{13}(:,1:T-1), oob
%!   14, a{14}(1:T-1), oob
%!   1,  cat(2, a{1}, ones(n, 1, T)), "Coder:MATLAB:square"
%!   1,  repmat(eye(n+1), 1, 1, T), "ariw:runtime:subAssignSizeMismatch"
%!   4,  n + 1, "Coder:MATLAB:posdef"
%!   4,  n + 0.5, "Coder:MATLAB:posdef"
%!   10, -eye(n), "Coder:MATLAB:posdef"
%!   5,  eye(n+1), "Coder:MATLAB:innerdim"
%!   6,  eye(n+1), "ariw:runtime:sizeMismatch"
%!   7,  zeros(n+1, 1), "ariw:runtime:sizeMismatch"
%!   8,  zeros(n, 3), "Coder:MATLAB:innerdim"
%!   9,  eye(n+1), "Coder:MATLAB:innerdim"
%!   3,  [a{3}, a{3}], "Coder:MATLAB:innerdim"
%!   2,  [a{2}, a{2}(:,1)], "ariw:runtime:sizeMismatch"
%!   12, [a{12}; a{12}], "ariw:runtime:sizeMismatch"
%! };
%! for k = 1:rows (cases)
%!   b = a;
%!   b{cases{k,1}} = cases{k,2};
%!   assert (error_id (@() pgibbs_ruvo_fast7e_mex (b{:})), cases{k,3}, sprintf ("case %d", k));
%! endfor
%! ## A negative chi-square variate, a resampling uniform at or above the
%! ## total weight (1 itself may lie below a total that rounds up), a backward
%! ## uniform above its total.
%! ## An infinite chi-square variate of a proposal, or an infinite diagonal
%! ## entry of the reference, is not positive definite: its factor would
%! ## carry a row of zeros into the weights.
%! b = a; b{11}(2,3,2) = Inf;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (b{:})), "Coder:MATLAB:posdef");
%! b = a; b{1}(1,1,2) = Inf;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (b{:})), "Coder:MATLAB:posdef");
%! b = a; b{11}(2,3,2) = -1;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (b{:})), "Coder:toolbox:ElFunDomainError");
%! b = a; b{13}(2,2) = 1.5;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (b{:})), oob);
%! b = a; b{13}(N,3) = Inf;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (b{:})), oob);
%! b = a; b{14}(1) = 1.5;
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (b{:})), oob);

## The order of the mu checks: with mu of two columns and a PHI that does
## not fit xt, the R2016a build meets the product first, the R2017a build
## the column count.
%!test
%! a = pg_case (2, 3, 2, 21);
%! a{7} = zeros (2, 2);
%! a{8} = zeros (2, 5);
%! id = error_id (@() pgibbs_ruvo_fast7e_mex (a{:}));
%! if (strcmp (build, "pg_sampler_r2017a"))
%!   assert (id, "ariw:runtime:dimensionMismatch");
%! else
%!   assert (build, "pg_sampler");
%!   assert (id, "Coder:MATLAB:innerdim");
%! endif
%! a{8} = zeros (2, 2);
%! id = error_id (@() pgibbs_ruvo_fast7e_mex (a{:}));
%! if (strcmp (build, "pg_sampler_r2017a"))
%!   assert (id, "ariw:runtime:dimensionMismatch");
%! else
%!   assert (id, "ariw:runtime:sizeMismatch");
%! endif

## Argument counts and classes.
%!test
%! a = pg_case (2, 3, 2, 22);
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (a{1:13})), "EMLRT:runTime:WrongNumberOfInputs");
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (a{:}, 1)), "EMLRT:runTime:WrongNumberOfInputs");
%! assert (error_id (@() pgibbs_ruvo_fast7e_mex (a{:}), 4), "EMLRT:runTime:TooManyOutputArguments");
%! bad = {1, single(a{1}), "ariw:input:notDouble"
%!        2, a{2} + 1i, "ariw:input:complex"
%!        4, [a{4} a{4}], "ariw:input:notScalar"
%!        4, int32(a{4}), "ariw:input:notDouble"
%!        11, ones(2, 3, 2, 2), "ariw:input:tooManyDimensions"
%!        14, a{14} > 0.5, "ariw:input:notDouble"
%!        10, sparse(a{10}), "ariw:input:sparse"};
%! for k = 1:rows (bad)
%!   b = a;
%!   b{bad{k,1}} = bad{k,2};
%!   assert (error_id (@() pgibbs_ruvo_fast7e_mex (b{:})), bad{k,3}, sprintf ("case %d", k));
%! endfor
