% [theta, names] = param_pack (draws)
% The scalar parameters of a struct array of draws as a matrix, one row per
% draw: mu(i), PHI(i,j), B(i,j) (column by column), the diagonal A(i,i), C(i,j)
% on and below the diagonal (column by column) and nu; NAMES labels the
% columns in that order.
function [theta, names] = param_pack (draws)
  n = size (draws(1).A, 1); p = size (draws(1).PHI, 2);
  low = find (tril (true (n)));
  K = numel (draws);
  theta = zeros (K, n + n * p + n * n + n + numel (low) + 1);
  for k = 1:K
    d = draws(k);
    theta(k,:) = [d.mu; d.PHI(:); d.B(:); diag(d.A); d.C(low); d.nu].';
  end
  if (nargout > 1)
    [I, J] = ndgrid (1:n, 1:p); [Ib, Jb] = ndgrid (1:n, 1:n); [Ic, Jc] = ind2sub ([n n], low);
    names = [arrayfun(@(i) sprintf ('mu(%d)', i), 1:n, 'UniformOutput', false), ...
             arrayfun(@(i, j) sprintf ('PHI(%d,%d)', i, j), I(:)', J(:)', 'UniformOutput', false), ...
             arrayfun(@(i, j) sprintf ('B(%d,%d)', i, j), Ib(:)', Jb(:)', 'UniformOutput', false), ...
             arrayfun(@(i) sprintf ('A(%d,%d)', i, i), 1:n, 'UniformOutput', false), ...
             arrayfun(@(i, j) sprintf ('C(%d,%d)', i, j), Ic(:)', Jc(:)', 'UniformOutput', false), {'nu'}]';
  end
end
