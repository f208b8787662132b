## W = resp_iw_identity (n, nu)
## One inverse-Wishart matrix with identity scale and nu degrees of freedom:
## the inverse of a'*a, a upper triangular with a(r,r)^2 chi-square with
## nu - r + 1 degrees of freedom (drawn as 2*randg(k/2)) and standard normals
## above the diagonal.
function W = resp_iw_identity (n, nu)
  a = triu (randn (n), 1);
  for r = 1:n
    a(r, r) = sqrt (2 * randg ((nu - r + 1) / 2));
  endfor
  W = inv (a' * a);
endfunction
