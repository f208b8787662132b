% ARIW  Bayesian analysis of a time series of covariance matrices under an autoregressive inverse-Wishart law.
%
%   ariw ()              prints this overview (as does help ariw)
%
%   Model, for t = 1 ... T with n-by-n covariance states Sigma_t:
%     Sigma_1 ~ IW(nu0, V0inv)
%     Sigma_t | Sigma_(t-1) ~ IW(nu, (nu-n-1)*(C + A*Sigma_(t-1)*A')),  E[Sigma_t | Sigma_(t-1)] = C + A*Sigma_(t-1)*A'
%     y_t = mu + PHI*x_t + B*log(diag(Sigma_t)) + chol(Sigma_t,'lower')*e_t
%   One draw of the model is a struct params with fields A, C, nu, mu, PHI, B,
%   V0inv, nu0; a set of posterior draws is a struct array of them.
%
%   Plug-in entries (fast, exact, no random numbers inside; every variate is an argument):
%     pgibbs_ruvo_fast7e_mex        - particle Gibbs update of the path (plug-in pg_sampler)
%     gen_Inuwishinv                - inverse-Wishart innovations with identity scale (iw_innovations)
%     condi_exp_logdiag2017withUNC  - log-variance and level paths after an impulse (logvol_response)
%
%   Variates with the laws the entries expect, from Octave's generators:
%     ariw_pg_variates              - the four variate arrays of one sampler call
%     ariw_iw_variates              - chi-square and normal variates of the innovations
%
%   Validated calls (inputs checked first, errors in your terms, results bit for bit the entry's):
%     ariw_pg_update                - one particle Gibbs update of the path
%     ariw_response                 - one call of the response entry
%
%   Responses:
%     ariw_irf                      - impulse responses of log-variances, variances and levels, with bands
%     ariw_elimdup                  - elimination and duplication matrices of vech
%
%   Model utilities:
%     ariw_simulate                 - simulate data and the true path
%     ariw_logpath                  - log density of a path under the initial and transition laws
%
%   Estimation (docs/estimation.md):
%     ariw_estimate                 - posterior draws of the parameters and the path by particle Gibbs, chains in parallel
%     ariw_summary                  - table of posterior means, intervals, R-hat and ESS of a fit
%     ariw_rhat_ess                 - split R-hat and bulk effective sample size (Vehtari et al. 2021)
%     ariw_read_csv                 - series, names and dates from a CSV file with a header row
%     ariw_recovery                 - estimate on data simulated from known parameters: coverage of bands and intervals
%     ariw_calibration              - simulation-based calibration of ariw_estimate under a prior: rank histograms
%     ariw_combine                  - merge the chain files of one seeded run into its fit (docs/scale-out.md)
%     ariw_forecast                 - predictive draws of the levels and covariances h periods ahead
%     ariw_save                     - save variables to a file that is never left incomplete (checked, flushed, renamed)
%
%   Plots (on screen, or headless to PNG, PDF or SVG with 'file'):
%     ariw_plot_paths               - volatilities and correlations over time, with bands
%     ariw_plot_irf                 - responses with bands
%     ariw_plot_trace               - trace plots of the scalar parameters of a fit, one line per chain
%     ariw_plot_forecast            - fan charts of the forecasts after the last observations
%
%   Getting started: from the source tree, make, then addpath ('octave'); or,
%   from the package, pkg install ariw-<version>.tar.gz and pkg load ariw.
%   Every function has help with a usage line: help ariw_irf. Errors carry
%   identifiers ariw:... (toolbox) and those of docs/errors.md (entries).
%
%   See also ariw_pg_update, ariw_irf, ariw_plot_paths.
function ariw ()
  help ariw
end

%!test
%! % Every function file of the toolbox is listed here, every listed name is
%! % on the path, and each has help with a usage line naming it.
%! text = get_help_text ('ariw');
%! listed = regexp (text, '^\s+(\w+)\s+- ', 'tokens', 'lineanchors');
%! listed = cellfun (@(c) c{1}, listed, 'UniformOutput', false);
%! here = fileparts (which ('ariw'));
%! files = dir (fullfile (here, '*.m'));
%! names = regexprep ({files.name}, '\.m$', '');
%! names = setdiff (names, {'ariw', 'Contents'});
%! missing = setdiff (names, listed);
%! assert (isempty (missing), ['not listed in help ariw: ' sprintf('%s ', missing{:})]);
%! entries = {'pgibbs_ruvo_fast7e_mex', 'gen_Inuwishinv', 'condi_exp_logdiag2017withUNC'};
%! absent = setdiff (listed, [names entries]);
%! assert (isempty (absent), ['listed in help ariw but not in the toolbox: ' sprintf('%s ', absent{:})]);
%! for k = 1:numel (listed)
%!   name = listed{k};
%!   assert (exist (name) == 2 || exist (name) == 3, [name ' is not on the path']);
%!   h = evalc (['help ' name]);
%!   usage = ['^\s*(-- )?(\[[^\]]*\]\s*=\s*|\w+\s*=\s*)?' name '\s*\('];
%!   assert (! isempty (regexp (h, usage, 'once', 'lineanchors')), [name ': help has no usage line']);
%! end

%!test
%! % help on an entry works beside its plug-in: the plug-in is what runs,
%! % the .m beside it is what help shows.
%! for name = {'pgibbs_ruvo_fast7e_mex', 'gen_Inuwishinv', 'condi_exp_logdiag2017withUNC'}
%!   assert (exist (name{1}), 3);
%!   out = evalc (['help ' name{1}]);
%!   assert (! isempty (strfind (out, [name{1} ' ('])), [name{1} ': help shows no usage']);
%!   assert (! isempty (strfind (out, 'Errors')));
%! end
%! assert (! isempty (strfind (evalc ('help ariw'), 'ariw_pg_update')));

%!test
%! % From the source tree one addpath of the toolbox folder brings the three
%! % entries (and their help) along; removing it takes them away again.
%! here = fileparts (which ('ariw'));
%! entries = {'pgibbs_ruvo_fast7e_mex', 'gen_Inuwishinv', 'condi_exp_logdiag2017withUNC'};
%! saved = path ();
%! unwind_protect
%!   for k = 1:3
%!     while (exist (entries{k}) == 3)
%!       rmpath (fileparts (which (entries{k})));
%!     end
%!   end
%!   rmpath (here);
%!   assert (all (cellfun (@exist, entries) == 0));
%!   addpath (here);
%!   assert (all (cellfun (@exist, entries) == 3));
%!   assert (! isempty (strfind (evalc ('help gen_Inuwishinv'), 'gen_Inuwishinv (c2r, snr)')));
%!   rmpath (here);
%!   assert (all (cellfun (@exist, entries) == 0));
%! unwind_protect_cleanup
%!   path (saved);
%! end_unwind_protect

%!test
%! % No toolbox function and no private helper takes the name of a function
%! % Octave already has (it would shadow it, and Octave warns on addpath).
%! here = fileparts (which ('ariw'));
%! files = [dir(fullfile (here, '*.m')); dir(fullfile (here, 'private', '*.m'))];
%! for k = 1:numel (files)
%!   name = files(k).name(1:end-2);
%!   found = file_in_loadpath ({[name '.m'], [name '.oct'], [name '.mex']}, 'all');
%!   if (ischar (found)), found = {found}; end
%!   others = found(! strncmp (found, here, numel (here)));
%!   assert (isempty (others) && exist (name, 'builtin') != 5, ...
%!           sprintf ('%s shadows %s', name, strjoin (others, ', ')));
%! end

%!test
%! % A mistyped option is ariw:badOption in every function that takes
%! % options, and the message names what was typed.
%! p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%!             'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%! fit = struct ('draws', p, 'y', ones (3, 2), 'lags', 1, 'names', {{'a', 'b'}}, 'sigma_T', eye (2), ...
%!               'param_names', {{'nu'}}, 'param_draws', 1, 'chain', 1, 'rhat', 1, 'ess_bulk', 1, ...
%!               'sigma_quantiles', ones (2, 2, 3, 3));
%! irf.horizon = 1; irf.logvar_bands = 0; irf.var_bands = 0; irf.level_bands = 0; irf.names = {'a'};
%! fc = struct ('horizon', 1, 'dates', 4, 'names', {{'a'}}, 'y_quantiles', 0, 'quantiles', 0.5, ...
%!              'last_y', [1; 2; 3], 'last_dates', [1; 2; 3]);
%! calls = {@() ariw_estimate (ones (20, 2) + randn (20, 2), 'drawz', 3), ...
%!          @() ariw_simulate (p, 10, 1, 'drawz', 3), ...
%!          @() ariw_irf (p, 'drawz', 3), ...
%!          @() ariw_forecast (fit, 2, 'drawz', 3), ...
%!          @() ariw_plot_paths (fit, 'drawz', 3), ...
%!          @() ariw_plot_irf (irf, 'drawz', 3), ...
%!          @() ariw_plot_trace (fit, 'drawz', 3), ...
%!          @() ariw_plot_forecast (fc, 'drawz', 3), ...
%!          @() ariw_response (p, 2, 1, [], eye (2), ones (2, 2, 1, 2), ones (2, 1, 2), 'drawz', 3)};
%! for k = 1:numel (calls)
%!   try
%!     calls{k} ();
%!     error ('test:noError', 'no error');
%!   catch err
%!     assert (err.identifier, 'ariw:badOption', func2str (calls{k}));
%!     assert (! isempty (strfind (err.message, 'drawz')), err.message);
%!   end_try_catch
%! end
