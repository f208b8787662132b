% GEN_INUWISHINV  Inverse-Wishart innovations with identity scale from supplied variates.
%
%   Inuwishinv = gen_Inuwishinv (c2r, snr)
%
%   For every slice (j, i) the upper-triangular Bartlett factor a has
%   a(k,k) = sqrt(c2r(k,j,i)) on its diagonal and the normal variates
%   snr(:,j,i) above it, column by column ((1,2), (1,3), (2,3), (1,4), ...);
%   the result is Inuwishinv(:,:,j,i) = inv(a'*a). With the laws below,
%   a'*a ~ Wishart(nu, I) and Inuwishinv(:,:,j,i) ~ IW(nu, I), whose mean is
%   I/(nu - n - 1). Nothing is random inside: the degrees of freedom live
%   only in the chi-square variates, and two identical calls give identical bits.
%
%   Inputs (real double, up to three dimensions):
%     c2r   n x T x S              chi-square variates, c2r(k,j,i) ~ chi2(nu - k + 1)
%     snr   n(n-1)/2 x T2 x S2     standard normal variates, T2 >= T, S2 >= S
%                                  (extra columns and pages are ignored; for n = 1
%                                  snr must have zero rows, e.g. zeros (0, T, S))
%   Output:
%     Inuwishinv  n x n x T x S    the innovations; T = 0 or S = 0 gives an empty result
%   ariw_iw_variates (n, nu, T, S) draws c2r and snr with these laws.
%   An inverse-Wishart matrix with scale Psi = L*L' is L*Inuwishinv(:,:,j,i)*L'.
%
%   Errors (err.identifier):
%     Coder:toolbox:ElFunDomainError   a negative chi-square variate ("sqrt"; -0 and NaN pass)
%     ariw:runtime:indexOutOfBounds    snr with fewer than T columns or S pages
%     ariw:runtime:sizeMismatch        size (snr, 1) differs from n(n-1)/2
%     Coder:MATLAB:posdef              a'*a not positive definite (e.g. a variate of exactly 0),
%                                      or a NaN or infinite variate, wherever it sits
%     ariw:input:*                     an input not real full double, or with more than 3 dimensions
%     EMLRT:runTime:WrongNumberOfInputs, EMLRT:runTime:TooManyOutputArguments
%
%   Example:
%     n = 3; nu = 10;
%     [c2r, snr] = ariw_iw_variates (n, nu, 1000, 1);
%     W = gen_Inuwishinv (c2r, snr);            % 3 x 3 x 1000
%     mean (W, 3) * (nu - n - 1)                % close to eye (3)
%
%   Plug-ins: iw_innovations (R2017a build) and iw_innovations_r2016a; both
%   give the same bits. Documentation: docs/generator.md, docs/errors.md.
%
%   See also ariw_iw_variates, ariw_irf, ariw.
