% ESTIMATE_BLOCK  Run a block of iterations of one chain of the estimator.
%
%   [state, draws, paths, info, ess] = estimate_block (y, x, prior, start, settings, state)
%
%   The engine of ariw_estimate's samplers 'pmmh' and 'gibbs'
%   (docs/estimation.md); call it through ariw_estimate. Inputs:
%     y         T-by-n observations, x T-by-p regressors (T-by-0 for none)
%     prior     [coef_mean(:); coef_sd(:); A_beta(:); C_dof; C_mean(:);
%                nu_gamma(:); V0inv(:); nu0]
%     start     [G0(:); S0(:)]: least-squares fit (n-by-(1+p+n), B columns 0)
%               and residual covariance (n-by-n), for the chain's start
%     settings  [sampler (1 pmmh, 2 gibbs); particles; burnin; total
%                iterations; thin; m; chain; steps; target acceptance;
%                iterations in this call; keep paths (0/1); seed (m numbers)]
%     state     [] to start the chain, or the state a previous call returned
%   Outputs: the new state; the kept draws of this call, one column each
%   ([a; C(:); nu; G(:)]); their paths (n-by-n-by-T-by-kept); one column per
%   iteration of [accepted fraction; log likelihood estimate (or the path's
%   transition density); smallest filter ESS; numerical failures; log
%   proposal scale]; the summed filter ESS of the kept and warm-up
%   iterations so far (T-by-2).
%
%   Every variate comes from Philox4x32-10 keyed by (seed, chain) at a
%   counter of (iteration, purpose): the same chain split into other blocks
%   gives the same bits. Inputs that do not fit raise ariw:estimator:badInput.
%
%   See also ariw_estimate.
