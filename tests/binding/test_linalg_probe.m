## The BLAS trap: the library's LU, triangular solves, Cholesky and products,
## called through a plug-in inside Octave (whose own BLAS and LAPACK use
## 32-bit integers under the same names), give exact results where the
## arithmetic is exact, and Octave's own linear algebra still works afterwards.

%!shared probe
%! addpath (fullfile (getenv ("ARIW_PROBE_ROOT"), "linalg_probe"));
%! probe = @linalg_probe;

%!test
%! ## Row exchanges: a 64-bit pivot vector read with the wrong width, or a
%! ## solve bound to the host's routines, breaks the sign or the values.
%! assert (probe ("det", [0 1; 1 0], []), -1);
%! assert (probe ("det", [2 1; 4 1], []), -2);
%! assert (probe ("det", [1 1 2; 2 1 2; 4 1 8], []), -6);
%! ## One exchange at the first step and none at the second (pivots 2, 2, 3):
%! ## narrowing the pivots from a 32-bit LAPACK's output would count two.
%! assert (probe ("det", [0 1 0; 1 0 0; 0 0 1], []), -1);
%! assert (probe ("det", [2 4 1; 4 2 2; 1 1 4], []), -42);
%! assert (probe ("det", [0 1 0; 0 0 2; 4 0 0], []), 8);
%! assert (probe ("det", fliplr (eye (4)), []), 1);
%! assert (probe ("det", fliplr (eye (5)), []), 1);
%! assert (probe ("det", fliplr (eye (6)), []), -1);
%! assert (probe ("det", zeros (0, 0), []), 1);
%! d = probe ("det", [1 2; 2 4], []);
%! assert (d == 0 && signbit (d));

%!test
%! assert (probe ("mldivide", [0 1; 1 0], [2; 3]), [3; 2]);
%! assert (probe ("mldivide", [0 1 0; 1 0 0; 0 0 2], [1; 2; 3]), [2; 1; 1.5]);
%! assert (probe ("mldivide", [0 1 0; 0 0 2; 4 0 0], [1; 2; 3]), [0.75; 1; 1]);
%! P = fliplr (eye (5)) * diag ([1 2 4 8 16]);
%! B = reshape (1:15, 5, 3);
%! assert (probe ("mldivide", P, B), P \ B);
%! assert (isequal (probe ("mldivide", P, B), diag (1 ./ [1 2 4 8 16]) * flipud (B)));
%! assert (size (probe ("mldivide", eye (3), zeros (3, 0))), [3 0]);

%!test
%! ## Cholesky, inverse and products: exact on an integer factor, close to
%! ## Octave's own on a random matrix.
%! A = [4 2 -2; 2 10 2; -2 2 11];
%! assert (probe ("chol", A, []), [2 1 -1; 0 3 1; 0 0 3]);
%! assert (probe ("cholL", A, []), [2 1 -1; 0 3 1; 0 0 3]');
%! [Ainv, Uinv] = probe ("pdinv", A, []);
%! assert (isequal (Ainv, probe ("mtimes", Uinv, Uinv')));
%! assert (Ainv, inv (A), -1e-14);
%! rand ("state", 1);
%! X = rand (7, 5); Y = rand (5, 6);
%! assert (probe ("mtimes", X, Y), X * Y, -1e-14);
%! S = X' * X + eye (5);
%! assert (probe ("pdinv", S, []), inv (S), -1e-12);
%! assert (probe ("mtimes", [1; 2; 3], [1 10 100 1000]), [1; 2; 3] * [1 10 100 1000]);
%! assert (probe ("mtimes", zeros (2, 0), zeros (0, 3)), zeros (2, 3));

%!test
%! ## The catalogue identifiers reach Octave through the probe's gateway.
%! cases = {"det", [1 2 3; 4 5 6], [], "Coder:MATLAB:square";
%!          "mldivide", eye(3), ones(2, 1), "Coder:MATLAB:dimagree";
%!          "chol", [1 2; 2 1], [], "Coder:MATLAB:posdef";
%!          "pdinv", ones(2), [], "Coder:MATLAB:posdef";
%!          "chol", ones(2, 3), [], "Coder:MATLAB:square";
%!          "mtimes", ones(2, 3), ones(2, 2), "Coder:MATLAB:innerdim";
%!          "mtimes", 2, ones(2, 2), "Coder:toolbox:mtimes_noDynamicScalarExpansion"};
%! for k = 1:rows (cases)
%!   assert (error_id (@() probe (cases{k, 1:3})), cases{k, 4});
%! endfor

%!test
%! ## Octave's own det, solve, product and Cholesky, after the probe's calls
%! ## in this process.
%! probe ("det", [0 1; 1 0], []);
%! probe ("mldivide", [0 1; 1 0], [2; 3]);
%! assert (det ([0 1; 1 0]), -1);
%! assert (det ([1 1 2; 2 1 2; 4 1 8]), -6, 1e-14);
%! assert (det ([2 4 1; 4 2 2; 1 1 4]), -42, 1e-13);
%! assert ([0 1 0; 0 0 2; 4 0 0] \ [1; 2; 3], [0.75; 1; 1]);
%! [L, U, P] = lu ([0 1; 1 0]);
%! assert (P, [0 1; 1 0]);
%! assert (chol ([4 2; 2 3]), [2 1; 0 sqrt(2)], 1e-15);
%! rand ("state", 2);
%! X = rand (40); Y = rand (40);
%! Z = zeros (40);
%! for k = 1:40
%!   Z = Z + X(:, k) * Y(k, :);
%! endfor
%! assert (X * Y, Z, -1e-12);
