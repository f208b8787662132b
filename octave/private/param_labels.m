% [labels, coef] = param_labels (names, lags, exo_names)
% Readable names of the scalar parameters, in the order of param_pack, for
% tables, figure titles and messages: the equation's series, then what the
% coefficient multiplies,
%   inflation <- constant                  mu
%   inflation <- T-bill rate (lag 1)       PHI, a lag
%   inflation <- q2                        PHI, an exogenous column
%   inflation <- log var(T-bill rate)      B
%   A: inflation,  C: inflation,  C: T-bill rate, inflation,  nu.
% NAMES are the n series, EXO_NAMES the q exogenous columns (cellstr, may be
% empty). COEF (n-by-k, k = 1 + n*lags + q + n) holds the labels of the
% coefficients [mu, PHI, B] as a grid, for messages about single ones.
function [labels, coef] = param_labels (names, lags, exo_names)
  names = names(:).'; exo_names = exo_names(:).';
  n = numel (names);
  logvars = cellfun (@(s) sprintf ('log var(%s)', s), names, 'UniformOutput', false);
  regressors = [{'constant'}, cell(1, n * lags), exo_names, logvars];
  for l = 1:lags
    for j = 1:n
      regressors{1 + (l-1)*n + j} = sprintf ('%s (lag %d)', names{j}, l);
    end
  end
  k = numel (regressors);
  coef = cell (n, k);
  for i = 1:n
    for c = 1:k
      coef{i,c} = sprintf ('%s <- %s', names{i}, regressors{c});
    end
  end
  low = find (tril (true (n)));
  [I, J] = ind2sub ([n n], low);
  cov = arrayfun (@(i, j) sprintf ('C: %s', pair (names, i, j)), I(:).', J(:).', 'UniformOutput', false);
  persistence = cellfun (@(s) ['A: ' s], names, 'UniformOutput', false);
  labels = [coef(:).', persistence, cov, {'nu'}].';
end

function s = pair (names, i, j)
  if (i == j)
    s = names{i};
  else
    s = sprintf ('%s, %s', names{j}, names{i});
  end
end

%!test
%! ## Labels line up with param_pack's order: mu, PHI and B column by
%! ## column (equations within a column), A, C on and below the diagonal, nu.
%! d = struct ('A', eye (2), 'C', [1 2; 2 3], 'nu', 9, 'mu', [11; 12], 'PHI', [21 23 25 27 29; 22 24 26 28 30], ...
%!             'B', [31 33; 32 34]);
%! [theta, symbols] = param_pack (d);
%! [labels, coef] = param_labels ({'inflation', 'T-bill rate'}, 2, {'q2'});
%! assert (numel (labels), numel (theta));
%! want = {'mu(1)', 'inflation <- constant'; 'PHI(1,1)', 'inflation <- inflation (lag 1)';
%!         'PHI(2,2)', 'T-bill rate <- T-bill rate (lag 1)'; 'PHI(1,2)', 'inflation <- T-bill rate (lag 1)';
%!         'PHI(2,3)', 'T-bill rate <- inflation (lag 2)'; 'PHI(1,5)', 'inflation <- q2';
%!         'B(1,2)', 'inflation <- log var(T-bill rate)'; 'A(2,2)', 'A: T-bill rate';
%!         'C(2,1)', 'C: inflation, T-bill rate'; 'C(2,2)', 'C: T-bill rate'; 'nu', 'nu'};
%! for r = 1:rows (want)
%!   assert (labels{strcmp (symbols, want{r,1})}, want{r,2});
%! endfor
%! assert (size (coef), [2 8]);
%! assert (coef(:), labels(1:16));
