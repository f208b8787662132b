## [L, D] = resp_elimdup (n)
## Elimination matrix L (L*vec(X) = vech(X)) and duplication matrix D
## (D*vech(X) = vec(X) for symmetric X), half-vectorised order column by
## column on and below the diagonal.
function [L, D] = resp_elimdup (n)
  m = n * (n + 1) / 2;
  L = zeros (m, n * n);
  D = zeros (n * n, m);
  q = 0;
  for j = 1:n
    for i = j:n
      q++;
      L(q, i + (j - 1) * n) = 1;
      D(i + (j - 1) * n, q) = 1;
      D(j + (i - 1) * n, q) = 1;
    endfor
  endfor
endfunction
