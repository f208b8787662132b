## Octave tests of the generator plug-in, called as a user's script calls it.
## Run once per build (ARIW_BUILD names it) with that build's folder on the path.

%!function X = oracle (c2r, snr)
%!  ## inv(a'*a) of every slice, with a built here from the same variates.
%!  [n, T, S] = size (c2r);
%!  X = zeros (n, n, T, S);
%!  up = find (triu (ones (n), 1));   # column-major strict upper positions
%!  for i = 1:S
%!    for j = 1:T
%!      a = diag (sqrt (c2r(:, j, i)));
%!      a(up) = snr(:, j, i);
%!      X(:, :, j, i) = inv (a' * a);
%!    endfor
%!  endfor
%!endfunction

%!function id = raised (varargin)
%!  id = error_id (@() gen_Inuwishinv (varargin{:}));
%!endfunction

%!function err = raised_error (nout, varargin)
%!  ## The error a call with nout outputs raises; fails when it returns.
%!  err = [];
%!  out = cell (1, nout);
%!  try
%!    [out{:}] = gen_Inuwishinv (varargin{:});
%!  catch e
%!    err = e;
%!  end_try_catch
%!  assert (! isempty (err), "the call returned without an error");
%!endfunction

%!function c = chi (varargin)
%!  ## Well-conditioned positive stand-ins for chi-square variates.
%!  c = 2 + 6 * rand (varargin{:});
%!endfunction

%!test
%! ## The worked 3x2x1 example: placement a(1,2), a(1,3), a(2,3).
%! c2r = [4 1; 9 2; 16 3];
%! snr = [0.5 -1; 0.25 2; -0.75 0.125];
%! X = gen_Inuwishinv (c2r, snr);
%! assert (size (X), [3 3 2]);
%! assert (class (X), "double");
%! assert (isreal (X));
%! for j = 1:2
%!   a = [sqrt(c2r(1,j)) snr(1,j) snr(2,j); 0 sqrt(c2r(2,j)) snr(3,j); 0 0 sqrt(c2r(3,j))];
%!   E = inv (a' * a);
%!   assert (X(:,:,j), E, -1e-12);
%! endfor

%!test
%! ## Random shapes against the oracle, relative 1e-12.
%! rand ("state", 11); randn ("state", 12);
%! for dims = {[1 4 3], [2 5 1], [3 3 2], [4 2 3], [6 2 2], [9 1 1]}
%!   d = dims{1}; n = d(1); m = n * (n - 1) / 2;
%!   c2r = chi (d);
%!   snr = randn (m, d(2), d(3));
%!   X = gen_Inuwishinv (c2r, snr);
%!   assert (size (X, 1:4), [n n d(2) d(3)]);
%!   E = oracle (c2r, snr);
%!   assert (norm (X(:) - E(:)) / norm (E(:)) < 1e-12, true);
%! endfor

%!test
%! ## n = 1: each result is 1/c. For powers of 4 every step is exact, so
%! ## the result is 1/c to the bit; otherwise within a few roundings.
%! c2r = reshape ([4 16 0.25 1 64 1/16], 1, 3, 2);
%! X = gen_Inuwishinv (c2r, zeros (0, 4, 2));
%! assert (size (X, 1:4), [1 1 3 2]);
%! assert (X(:), 1 ./ c2r(:));
%! c2r = reshape ([3 7 0.1 10 2 5], 1, 3, 2);
%! X = gen_Inuwishinv (c2r, zeros (0, 4, 2));
%! assert (X(:), 1 ./ c2r(:), -4 * eps);
%! assert (gen_Inuwishinv (c2r, zeros (0, 3, 5)), X);
%! assert (raised (c2r, zeros (1, 3, 2)), "ariw:runtime:sizeMismatch");

%!test
%! ## Two calls with the same inputs agree bit for bit.
%! rand ("state", 3); randn ("state", 4);
%! c2r = chi (5, 4, 2); snr = randn (10, 4, 2);
%! X = gen_Inuwishinv (c2r, snr);
%! assert (isequal (gen_Inuwishinv (c2r, snr), X));

%!test
%! ## Empty dimensions: T = 0, S = 0 never read snr; n = 0 still checks it.
%! X = gen_Inuwishinv (zeros (3, 0), zeros (0, 0));
%! assert (size (X, 1:4), [3 3 0 1]);
%! X = gen_Inuwishinv (zeros (3, 2, 0), []);
%! assert (size (X, 1:4), [3 3 2 0]);
%! X = gen_Inuwishinv (zeros (0, 2, 3), zeros (0, 2, 3));
%! assert (size (X, 1:4), [0 0 2 3]);
%! assert (raised (zeros (0, 2, 3), zeros (0, 1, 3)), "ariw:runtime:indexOutOfBounds");
%! assert (raised (zeros (0, 2, 3), zeros (0, 2, 2)), "ariw:runtime:indexOutOfBounds");
%! assert (raised (zeros (0, 2, 3), zeros (1, 2, 3)), "ariw:runtime:sizeMismatch");
%! ## An output of more than 2^31-1 elements is refused, not truncated.
%! assert (raised (zeros (46341, 1), zeros (0, 1)), "ariw:runtime:sizeOverflow");

%!test
%! ## A zero variate with n = 1 is not positive definite.
%! assert (raised (0, zeros (0, 1)), "Coder:MATLAB:posdef");
%! assert (raised ([1 1 1; 0 1 1; 1 1 1], zeros (3, 3)), "Coder:MATLAB:posdef");

%!test
%! ## An infinite or NaN variate of either input reaches the factorisation
%! ## and ends the call with "Coder:MATLAB:posdef", alone or after a valid
%! ## slice (every position and value of a non-finite entry, on every route
%! ## to the factor: tests/linalg/chol_test.cpp).
%! c = [5; 6; 7];
%! z = [0.3; -0.2; 0.4];
%! cases = {[5; Inf; 7], z
%!          c, [0.3; NaN; 0.4]};
%! for k = 1:rows (cases)
%!   assert (raised (cases{k,:}), "Coder:MATLAB:posdef", sprintf ("case %d", k));
%!   assert (raised ([c, cases{k,1}], [z, cases{k,2}]), "Coder:MATLAB:posdef", sprintf ("case %d", k));
%! endfor

%!test
%! ## A negative variate is refused before snr is looked at for its slice.
%! c2r = [-1e-300; 1; 1];
%! assert (raised (c2r, zeros (3, 1)), "Coder:toolbox:ElFunDomainError");
%! assert (raised (c2r, zeros (4, 1)), "Coder:toolbox:ElFunDomainError");
%! assert (raised (c2r, zeros (3, 0)), "Coder:toolbox:ElFunDomainError");
%! err = raised_error (1, c2r, zeros (3, 1));
%! assert (! isempty (strfind (err.message, "sqrt")), err.message);
%! ## -0 and NaN are not negative.
%! assert (raised ([-0; 1; 1], zeros (3, 1)), "Coder:MATLAB:posdef");

%!test
%! ## The first failing slice, with the page index varying slowest, decides.
%! c2r = ones (1, 2, 2);
%! c2r(1, 2, 1) = -1; c2r(1, 1, 2) = 0;
%! assert (raised (c2r, zeros (0, 2, 2)), "Coder:toolbox:ElFunDomainError");
%! c2r(1, 2, 1) = 0; c2r(1, 1, 2) = -1;
%! assert (raised (c2r, zeros (0, 2, 2)), "Coder:MATLAB:posdef");
%! c2r = ones (1, 2, 2); c2r(1, 2, 2) = -1;
%! assert (raised (c2r, zeros (0, 2, 1)), "ariw:runtime:indexOutOfBounds");

%!test
%! ## snr checks: the row count is n(n-1)/2; columns and pages may exceed T, S.
%! rand ("state", 5); randn ("state", 6);
%! c2r = chi (3, 2, 2);
%! snr = randn (3, 2, 2);
%! assert (raised (c2r, randn (4, 2, 2)), "ariw:runtime:sizeMismatch");
%! assert (raised (c2r, randn (2, 2, 2)), "ariw:runtime:sizeMismatch");
%! assert (raised (c2r, snr(:, 1, :)), "ariw:runtime:indexOutOfBounds");
%! assert (raised (c2r, snr(:, :, 1)), "ariw:runtime:indexOutOfBounds");
%! err = raised_error (1, c2r, snr(:, 1, :));
%! assert (! isempty (strfind (err.message, "snr")), err.message);
%! big = nan (3, 5, 4);
%! big(:, 1:2, 1:2) = snr;
%! assert (isequal (gen_Inuwishinv (c2r, big), gen_Inuwishinv (c2r, snr)));

%!test
%! ## Argument counts are checked before any input is looked at.
%! assert (raised (), "EMLRT:runTime:WrongNumberOfInputs");
%! assert (raised (single (1)), "EMLRT:runTime:WrongNumberOfInputs");
%! assert (raised (1, zeros (0, 1), 3), "EMLRT:runTime:WrongNumberOfInputs");
%! err = raised_error (1, 1);
%! assert (! isempty (strfind (err.message, "gen_Inuwishinv")), err.message);
%! assert (! isempty (strfind (err.message, "2")), err.message);
%! err = raised_error (2, 1, zeros (0, 1));
%! assert (err.identifier, "EMLRT:runTime:TooManyOutputArguments");
%! assert (! isempty (strfind (err.message, "gen_Inuwishinv")), err.message);

%!test
%! ## nargout = 0 still returns the result (as ans).
%! gen_Inuwishinv (4, zeros (0, 1));
%! assert (ans, 0.25);

%!test
%! ## Inputs that are not real full double arrays of at most 3 dimensions.
%! good = ones (1, 2);
%! s = zeros (0, 2);
%! cases = {single(good), "ariw:input:notDouble";
%!          int32(good),  "ariw:input:notDouble";
%!          true(1, 2),   "ariw:input:notDouble";
%!          "ab",         "ariw:input:notDouble";
%!          {1, 1},       "ariw:input:notDouble";
%!          complex(good, 0), "ariw:input:complex";
%!          sparse(good), "ariw:input:sparse";
%!          ones(1, 2, 1, 2), "ariw:input:tooManyDimensions"};
%! for k = 1:rows (cases)
%!   assert (raised (cases{k, 1}, s), cases{k, 2});
%!   assert (raised (good, cases{k, 1}), cases{k, 2});
%! endfor
%! err = raised_error (1, good, single (s));
%! assert (! isempty (strfind (err.message, "snr")), err.message);
%! ## Trailing singleton dimensions beyond the third do not count.
%! assert (size (gen_Inuwishinv (ones (1, 2, 1, 1), zeros (0, 2, 1, 1)), 1:4), [1 1 2 1]);

%!test
%! ## Inputs are unchanged by a call, successful or not.
%! rand ("state", 7); randn ("state", 8);
%! c2r = chi (3, 2, 2); snr = randn (3, 2, 2);
%! keep_c = c2r; keep_c(1) = keep_c(1);   # forces a copy of its own
%! keep_s = snr; keep_s(1) = keep_s(1);
%! gen_Inuwishinv (c2r, snr);
%! bad = c2r; bad(2, 2, 2) = -1;
%! keep_b = bad; keep_b(1) = keep_b(1);
%! assert (raised (bad, snr), "Coder:toolbox:ElFunDomainError");
%! assert (raised (c2r, snr(:, 1, :)), "ariw:runtime:indexOutOfBounds");
%! assert (isequal (c2r, keep_c) && isequal (snr, keep_s) && isequal (bad, keep_b));

%!test
%! ## The plug-in keeps working after errors, and results do not depend on
%! ## earlier calls.
%! rand ("state", 9); randn ("state", 10);
%! c2r = chi (4, 3, 2); snr = randn (6, 3, 2);
%! X = gen_Inuwishinv (c2r, snr);
%! for k = 1:20
%!   raised (c2r, snr(1:5, :, :));
%!   raised (-c2r, snr);
%! endfor
%! assert (isequal (gen_Inuwishinv (c2r, snr), X));
