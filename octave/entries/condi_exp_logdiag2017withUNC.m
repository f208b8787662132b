% CONDI_EXP_LOGDIAG2017WITHUNC  Log-variance and level paths after an impulse to the covariance.
%
%   [irfmean1, irfSIGtemp1, irflogSIGtemp1, irfvar2, nanscalar] = ...
%       condi_exp_logdiag2017withUNC (A, B, C, PHI, mu, nu, nlength, nirf, ...
%                                     y0, SIG0, sig0, Q, L, D, Inuwishinv, levelshocks)
%
%   Model: Sigma_t | Sigma_(t-1) ~ IW(nu, (nu-n-1)*(C + A*Sigma_(t-1)*A')) and
%     y_t = mu + B*log(diag(Sigma_t)) + PHI*[y_(t-1); ...; y_(t-p)] + chol(Sigma_t,'lower')*e_t.
%   Horizon 1: vech(Sigma_1) = L*vec(C) + (L*kron(A,A)*D)*sig0 + impulse, where the
%   impulse is column nirf of chol(V,'lower')*Q and V is the covariance of
%   vech(Sigma) one step after SIG0. Horizons 2 ... nlength: K paths, path k
%   stepped with the innovation Inuwishinv(:,:,k,t). One call gives the path
%   means; a RESPONSE is the difference between a call with the impulse
%   (nirf > 0) and a call without it (nirf = 0) on the SAME innovations.
%   ariw_irf does exactly that; ariw_response checks one call up front.
%
%   n = rows (PHI), p = columns (PHI) / n, m = n(n+1)/2, K = size (Inuwishinv, 3).
%   Inputs (real double):
%     A, C        n x n       covariance law (C not a column vector)
%     B           n x n       loadings of the log-variances in the level equation
%     PHI         n x n*p     lag coefficients [PHI_1 ... PHI_p]
%     mu          n x 1       intercept of the level equation
%     nu          scalar      degrees of freedom; nu > n + 3 (else V is not positive definite)
%     nlength     scalar      number of horizons, whole, >= 1
%     nirf        scalar      position in half-vectorised order of the shocked element of
%                             Sigma (1 ... m); 0 (or less, or NaN) means no impulse
%     y0          n x max(1,p) column 1: base level of horizon 1; column b >= 2: lag block b
%                             before horizon 1 (levels cancel in a response)
%     SIG0        n x n       starting covariance
%     sig0        m x 1       vech (SIG0): on and below the diagonal, column by column
%     Q           m x m       rotation of the impulse (eye (m) for a Cholesky impulse)
%     L           m x n^2     elimination matrix, L*vec(S) = vech(S)
%     D           n^2 x m     duplication matrix, D*vech(S) = vec(S)   ([L, D] = ariw_elimdup (n))
%     Inuwishinv  n x n x K x nlength   IW(nu, I) innovations (gen_Inuwishinv); pages t = 1 unused
%     levelshocks n x K x nlength       standard normal level innovations
%   Nothing checks that sig0 = vech (SIG0), that L and D are the elimination and
%   duplication matrices or that Q is orthogonal.
%
%   Outputs:
%     irfmean1        n x nlength        mean over paths of the levels without level innovations
%     irfSIGtemp1     n x n x nlength    page 1: Sigma_1; page t: mean over paths of Sigma_t
%     irflogSIGtemp1  n x n x nlength    diagonal: mean over paths of log(diag(Sigma_t))
%     irfvar2         n x nlength        variance over paths of the levels with innovations
%     nanscalar       scalar             always NaN
%   Outputs 1 and 4 are squeezed: nlength x 1 for n = 1.
%
%   Errors (err.identifier):
%     ariw:runtime:nonIntegerValue     nirf > 0 or nlength not whole; p not whole when needed
%     ariw:runtime:indexOutOfBounds    nirf > m; nlength = 0; y0 without (enough) columns;
%                                      too few pages of Inuwishinv or levelshocks
%     ariw:runtime:negativeValue       nlength < 0
%     Coder:MATLAB:innerdim            inner extents of a product disagree
%     ariw:runtime:sizeMismatch        C, mu rows, levelshocks columns other than K
%     ariw:runtime:dimensionMismatch   sig0 or mu with more than one column
%     Coder:MATLAB:posdef              V, Sigma_1, a scale or a drawn covariance not positive
%                                      definite (e.g. n + 1 < nu <= n + 3, NaN)
%     Coder:toolbox:ElFunDomainError   a negative variance ("log")
%     Coder:MATLAB:getReshapeDims_notSameNumel, Coder:toolbox:reshape_emptyReshapeLimit,
%     ariw:input:*, EMLRT:runTime:WrongNumberOfInputs, EMLRT:runTime:TooManyOutputArguments
%
%   Example (response of the log-variances to a shock to Sigma(1,1)):
%     n = 2; m = 3; nu = 12; K = 500; H = 10;
%     A = 0.9 * eye (n); C = 0.1 * eye (n); B = zeros (n); PHI = 0.5 * eye (n);
%     mu = zeros (n, 1); y0 = zeros (n, 1); SIG0 = eye (n); [L, D] = ariw_elimdup (n);
%     [c2r, snr] = ariw_iw_variates (n, nu, K, H);
%     W = gen_Inuwishinv (c2r, snr); e = randn (n, K, H);
%     [~, ~, l1] = condi_exp_logdiag2017withUNC (A, B, C, PHI, mu, nu, H, 1, y0, SIG0, L*SIG0(:), eye (m), L, D, W, e);
%     [~, ~, l0] = condi_exp_logdiag2017withUNC (A, B, C, PHI, mu, nu, H, 0, y0, SIG0, L*SIG0(:), eye (m), L, D, W, e);
%     squeeze (l1(1,1,:) - l0(1,1,:))           % response of log Sigma_t(1,1)
%
%   Plug-ins: logvol_response (R2017a build) and logvol_response_r2016a; both
%   give the same bits. Documentation: docs/response.md, docs/errors.md.
%
%   See also ariw_irf, ariw_response, ariw_elimdup, gen_Inuwishinv, ariw.
