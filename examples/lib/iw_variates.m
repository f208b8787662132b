## [c2r, snr] = iw_variates (n, nu, T, S)
## Variates of T-by-S inverse-Wishart innovations of order n with nu degrees
## of freedom, as gen_Inuwishinv expects them (Bartlett construction):
## c2r(k,j,i) is chi-square with nu-k+1 degrees of freedom, drawn as
## 2*randg((nu-k+1)/2) since chi2rnd needs the statistics package;
## snr(:,j,i) holds n(n-1)/2 standard normal variates.
function [c2r, snr] = iw_variates (n, nu, T, S)
  c2r = zeros (n, T, S);
  for k = 1:n
    c2r(k,:,:) = 2 * randg ((nu - k + 1) / 2, 1, T, S);
  endfor
  snr = randn (n * (n - 1) / 2, T, S);
endfunction
