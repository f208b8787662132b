% ESTIMATE_PREPARE  The least-squares fit, collinearity and default prior
% the estimator starts from.
%
%   [G, S, se, collinear, prior] = estimate_prepare (y, x, lags, shrink)
%
%   Called by ariw_estimate (and, through the same code, by the Python
%   package's ariw.estimate), so that both start from the same bits; call
%   it through ariw_estimate. Inputs:
%     y         T-by-n observations, x T-by-p regressors (n*lags lags, then
%               the exogenous columns; T-by-0 for none)
%     lags      the number of lags in x
%     shrink    [own_lag (n); tightness; cross; decay], the settings of the
%               default coefficient prior (docs/estimation.md)
%   Outputs: the least-squares coefficients of y on [1, x] (G,
%   n-by-(1+p); the minimum-norm solution when the regressors are
%   collinear), the residual covariance S (n-by-n, divisor T - 1 - p), the
%   standard errors se of G (n-by-(1+p)); collinear = [smallest eigenvalue
%   of the residuals' correlation; its eigenvector (n); 1 for each series
%   that makes S singular (n)]; the default prior packed as estimate_block
%   reads it ([coef_mean(:); coef_sd(:); A_beta(:); C_dof; C_mean(:);
%   nu_gamma(:); V0inv(:); nu0]).
%
%   Computed by our own loops in a fixed order (a one-sided Jacobi
%   singular value decomposition, Jacobi rotations for the eigenvalues), no
%   BLAS: the same bits on every machine. Inputs that do not fit raise
%   ariw:estimator:badInput.
%
%   See also ariw_estimate, estimate_block.
