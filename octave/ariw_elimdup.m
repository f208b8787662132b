% ARIW_ELIMDUP  Elimination and duplication matrices of the half-vectorised order.
%
%   [L, D] = ariw_elimdup (n)
%
%   The half-vectorised order lists the elements of an n-by-n matrix on and
%   below the diagonal, column by column: (1,1), (2,1), ..., (n,1), (2,2),
%   ..., (n,n), m = n(n+1)/2 of them. vech (S) is that column.
%
%   Input:
%     n   matrix order, a whole number >= 0
%   Outputs:
%     L   m-by-n^2 elimination matrix:  L * S(:) = vech (S)  for any n-by-n S
%     D   n^2-by-m duplication matrix:  D * vech (S) = S(:)  for symmetric S
%   L * D is the m-by-m identity. The response entry condi_exp_logdiag2017withUNC
%   takes both (arguments 13 and 14); ariw_response and ariw_irf build them.
%
%   Errors: ariw:badType, ariw:badShape, ariw:notFinite, ariw:badValue (n not a whole number >= 0).
%
%   Example:
%     [L, D] = ariw_elimdup (3);
%     S = [4 1 2; 1 5 3; 2 3 6];
%     L * S(:)                % [4; 1; 2; 5; 3; 6]
%     reshape (D * (L * S(:)), 3, 3) - S    % zeros
%
%   See also ariw_response, ariw_irf, condi_exp_logdiag2017withUNC.
function [L, D] = ariw_elimdup (n)
  need_scalar ('ariw_elimdup', 'n', n, true);
  if (n < 0)
    input_error ('ariw_elimdup', 'badValue', 'n must not be negative; it is %d', n);
  end
  m = n * (n + 1) / 2;
  [r, c] = find (tril (true (n)));        % positions in half-vectorised order
  q = (1:m).';
  L = full (sparse (q, r + (c - 1) * n, 1, m, n * n));
  D = full (sparse ([r + (c - 1) * n; c + (r - 1) * n], [q; q], 1, n * n, m));
  D(D > 1) = 1;                            % diagonal positions were counted twice
end

%!test
%! % L and D against their definitions on random matrices of several orders.
%! for n = [1 2 3 5]
%!   [L, D] = ariw_elimdup (n);
%!   m = n * (n + 1) / 2;
%!   assert (size (L), [m, n^2]);
%!   assert (size (D), [n^2, m]);
%!   X = randn (n);                 % not symmetric: L reads only the lower triangle
%!   v = zeros (m, 1); q = 0;
%!   for j = 1:n
%!     for i = j:n
%!       q = q + 1; v(q) = X(i, j);
%!     end
%!   end
%!   assert (L * X(:), v);
%!   S = X + X.';
%!   assert (D * (L * S(:)), S(:));
%!   assert (L * D, eye (m));
%!   assert (all (ismember (L(:), [0 1])) && all (ismember (D(:), [0 1])));
%! end

%!test
%! % Worked value for n = 2: vech order (1,1), (2,1), (2,2).
%! [L, D] = ariw_elimdup (2);
%! assert (L, [1 0 0 0; 0 1 0 0; 0 0 0 1]);
%! assert (D, [1 0 0; 0 1 0; 0 1 0; 0 0 1]);

%!test
%! [L, D] = ariw_elimdup (0);
%! assert (size (L), [0 0]);
%! assert (size (D), [0 0]);

%!error <n must be a whole number> ariw_elimdup (2.5)
%!error <n must not be negative> ariw_elimdup (-1)
%!error <n must be a scalar> ariw_elimdup ([2 3])
%!error id=ariw:badType ariw_elimdup ('3')
