## Failures of condi_exp_logdiag2017withUNC: the gateway's refusals and the
## entry's failure table, each with its identifier. The base case has n = 2,
## p = 2, K = 3, nlength = 4, m = 3.

%!function id = failure (args, nout)
%!  if (nargin < 2)
%!    nout = 5;
%!  endif
%!  id = error_id (@() condi_exp_logdiag2017withUNC (args{:}), nout);
%!endfunction

%!function args = with (args, varargin)
%!  for k = 1:2:numel (varargin)
%!    args{varargin{k}} = varargin{k + 1};
%!  endfor
%!endfunction

%!shared a
%! a = resp_case (2, 2, 3, 4, 31);

%!test
%! ## Argument counts.
%! assert (failure (a(1:15)), "EMLRT:runTime:WrongNumberOfInputs");
%! assert (failure ([a, {1}]), "EMLRT:runTime:WrongNumberOfInputs");
%! assert (failure (a, 6), "EMLRT:runTime:TooManyOutputArguments");

%!test
%! ## Classes and shapes the gateway refuses, naming the input.
%! assert (failure (with (a, 1, single (a{1}))), "ariw:input:notDouble");
%! assert (failure (with (a, 15, int8 (a{15}))), "ariw:input:notDouble");
%! assert (failure (with (a, 3, a{3} + 1i)), "ariw:input:complex");
%! assert (failure (with (a, 6, complex (a{6}, 0))), "ariw:input:complex");
%! assert (failure (with (a, 6, [a{6} a{6}])), "ariw:input:notScalar");
%! assert (failure (with (a, 7, [])), "ariw:input:notScalar");
%! assert (failure (with (a, 9, ones (2, 2, 2))), "ariw:input:tooManyDimensions");
%! assert (failure (with (a, 15, ones (2, 2, 3, 4, 2))), "ariw:input:tooManyDimensions");
%! assert (failure (with (a, 5, sparse (a{5}))), "ariw:input:sparse");
%! try
%!   condi_exp_logdiag2017withUNC (a{1:5}, [1 2], a{7:16});
%!   error ("no error");
%! catch err
%!   assert (strfind (err.message, "nu"));
%! end_try_catch

%!test
%! ## The impulse position.
%! assert (failure (with (a, 8, 1.5)), "ariw:runtime:nonIntegerValue");
%! assert (failure (with (a, 8, 3e9)), "ariw:runtime:nonIntegerValue");
%! assert (failure (with (a, 8, Inf)), "ariw:runtime:nonIntegerValue");
%! assert (failure (with (a, 8, 4)), "ariw:runtime:indexOutOfBounds");
%! assert (failure (with (a, 8, 3)), "");

%!test
%! ## Products with disagreeing inner extents.
%! assert (failure (with (a, 1, ones (2, 3))), "Coder:MATLAB:innerdim");
%! assert (failure (with (a, 1, 0.5)), "Coder:toolbox:mtimes_noDynamicScalarExpansion");
%! assert (failure (with (a, 12, eye (2))), "Coder:MATLAB:innerdim");
%! assert (failure (with (a, 13, ones (3, 3))), "Coder:MATLAB:innerdim");
%! assert (failure (with (a, 11, ones (2, 1))), "Coder:MATLAB:innerdim");
%! assert (failure (with (a, 2, ones (2, 3))), "Coder:MATLAB:innerdim");
%! assert (failure (with (a, 16, randn (3, 3, 4))), "Coder:MATLAB:innerdim");
%! assert (failure (with (a, 15, repmat (eye (3), [1 1 3 4]))), "Coder:MATLAB:innerdim");
%! ## PHI with a column count that is not a multiple of n: p = 1.5 < t.
%! assert (failure (with (a, 4, ones (2, 3))), "Coder:MATLAB:innerdim");

%!test
%! ## Size and dimension agreement.
%! assert (failure (with (a, 3, eye (3))), "ariw:runtime:sizeMismatch");
%! ## A column C fails this agreement before its shape test can be reached.
%! assert (failure (with (a, 3, [1; 2])), "ariw:runtime:sizeMismatch");
%! assert (failure (with (a, 11, [a{11} a{11}])), "ariw:runtime:dimensionMismatch");
%! assert (failure (with (a, 5, [a{5} a{5}])), "ariw:runtime:dimensionMismatch");
%! assert (failure (with (a, 5, [a{5}; 1])), "ariw:runtime:sizeMismatch");
%! assert (failure (with (a, 16, randn (2, 4, 4))), "ariw:runtime:sizeMismatch");
%! assert (failure (with (a, 9, randn (3, 2))), "ariw:runtime:sizeMismatch");

%!test
%! ## D with a row count other than n^2: with a square A the product
%! ## (L*kron(A,A))*D refuses it first; with cA columns of A, D has cA^2 rows
%! ## and the reshape of D*sig1 to n-by-n refuses it.
%! assert (failure (with (a, 14, a{14}(1:3, :))), "Coder:MATLAB:innerdim");
%! b = with (a, 1, [a{1}, [0.1; 0.1]], 10, eye (3), 14, ones (9, 3) / 9);
%! assert (failure (b), "Coder:MATLAB:getReshapeDims_notSameNumel");
%! b = with (a, 1, a{1}(:, 1), 10, 1, 14, ones (1, 3));
%! assert (failure (b), "Coder:toolbox:reshape_emptyReshapeLimit");

%!test
%! ## Positive definiteness and the logarithm's domain.
%! assert (failure (with (a, 6, 4)), "Coder:MATLAB:posdef");     # n + 1 < nu < n + 3
%! assert (failure (with (a, 6, 5)), "Coder:MATLAB:posdef");     # nu = n + 3: infinite entries
%! b = with (a, 8, 0, 11, -10 * a{11});
%! assert (failure (b), "Coder:toolbox:ElFunDomainError");
%! w = a{15}; w(:, :, 2, 3) = -eye (2);
%! assert (failure (with (a, 15, w)), "Coder:toolbox:ElFunDomainError");
%! w = a{15}; w(1, 1, 1, 2) = NaN;
%! assert (failure (with (a, 15, w)), "Coder:MATLAB:posdef");
%! ## An infinite diagonal entry of an innovation, one or two, reaches the
%! ## factor of that path's covariance (an infinite entry off the diagonal
%! ## may first make a log-variance -Inf: the logarithm's domain error).
%! for pos = {1, 4, [1 4]}
%!   w = a{15}; v = w(:, :, 2, 3); v(pos{1}) = Inf; w(:, :, 2, 3) = v;
%!   assert (failure (with (a, 15, w)), "Coder:MATLAB:posdef");
%! endfor
%! assert (failure (with (a, 10, [Inf 0; 0 1])), "Coder:MATLAB:posdef");
%! assert (failure (with (a, 3, NaN (2))), "Coder:MATLAB:posdef");

%!test
%! ## The horizon count.
%! assert (failure (with (a, 7, 2.5)), "ariw:runtime:nonIntegerValue");
%! assert (failure (with (a, 7, NaN)), "ariw:runtime:nonIntegerValue");
%! assert (failure (with (a, 7, -1)), "ariw:runtime:negativeValue");
%! assert (failure (with (a, 7, 0)), "ariw:runtime:indexOutOfBounds");

%!test
%! ## Too few y0 columns, innovation pages or level-shock pages.
%! assert (failure (with (a, 9, zeros (2, 0))), "ariw:runtime:indexOutOfBounds");
%! assert (failure (with (a, 9, a{9}(:, 1))), "ariw:runtime:indexOutOfBounds");   # p = 2 needs 2
%! assert (failure (with (a, 9, a{9}(:, 1), 7, 1)), "");                         # not at nlength 1
%! assert (failure (with (a, 15, a{15}(:, :, :, 1:3))), "ariw:runtime:indexOutOfBounds");
%! assert (failure (with (a, 16, a{16}(:, :, 1:3))), "ariw:runtime:indexOutOfBounds");
%! assert (failure (with (a, 16, zeros (2, 3, 0))), "ariw:runtime:indexOutOfBounds");
%! ## p = 2.5 >= t: n*p = 5 is whole, p is not.
%! assert (failure (with (a, 4, ones (2, 5), 9, ones (2, 3))), "ariw:runtime:nonIntegerValue");

%!test
%! ## Messages name the failing array of a bounds error.
%! try
%!   condi_exp_logdiag2017withUNC (a{1:14}, a{15}(:, :, :, 1:3), a{16});
%!   error ("no error");
%! catch err
%!   assert (strfind (err.message, "Inuwishinv"));
%! end_try_catch

%!test
%! ## Extents whose products exceed 32 bits: PHI with 65536 rows makes
%! ## m = n(n+1)/2 too large for a size; empty innovation pages of
%! ## 65536 x 65536 (no paths) change nothing.
%! assert (failure (with (a, 4, zeros (65536, 0))), "Coder:MATLAB:NonIntegerInput");
%! b = resp_case (2, 2, 0, 4, 32);
%! [r{1:5}] = condi_exp_logdiag2017withUNC (b{:});
%! [w{1:5}] = condi_exp_logdiag2017withUNC (b{1:14}, zeros (65536, 65536, 0, 4), b{16});
%! assert (isequaln (r, w));
