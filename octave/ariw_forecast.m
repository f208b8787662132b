% ARIW_FORECAST  Predictive density of the levels and covariances after the last observation.
%
%   fc = ariw_forecast (fit, h)
%   fc = ariw_forecast (fit, h, name, value, ...)
%
%   Draws from the posterior predictive density of y_T+1 ... y_T+h and
%   Sigma_T+1 ... Sigma_T+h: for each posterior draw of the parameters and
%   its path's last matrix Sigma_T (fit.sigma_T), it simulates the model
%   forward,
%
%     Sigma_T+s | Sigma_T+s-1 ~ IW(nu, (nu - n - 1) (C + A Sigma_T+s-1 A'))
%     y_T+s = mu + PHI x_T+s + B log diag(Sigma_T+s) + chol(Sigma_T+s, 'lower') e_T+s
%
%   with x_T+s the previous levels (observed, then simulated) and the future
%   exogenous columns, so that the draws carry the uncertainty of the
%   parameters, of the current covariance and of the future shocks.
%
%   Inputs:
%     fit   the result of ariw_estimate (complete, with sigma_T)
%     h     number of periods ahead, a whole number >= 1
%   Options (name, value):
%     'exogenous'  h-by-q values of the exogenous columns at T+1 ... T+h
%                  (needed when the fit has exogenous columns)
%     'draws'      use at most this many posterior draws, evenly spaced
%                  (default all)
%     'paths'      simulated futures per posterior draw (default: enough for
%                  about 1000 in all)
%     'quantiles'  probabilities of the bands (default [0.05 0.25 0.5 0.75 0.95])
%     'seed'       whole number: Octave's generators are seeded for the call
%                  and restored afterwards, so a seed reproduces the forecast
%   Output fc, a struct (D = draws x paths simulated futures):
%     horizon         h-by-1, 1 ... h
%     dates           h-by-1 dates of the forecasts, continuing fit.dates at
%                     their spacing (T+1 ... T+h for row numbers)
%     names           series names
%     y               n-by-h-by-D draws of the levels
%     sigma           n-by-n-by-h-by-D draws of the covariances
%     y_mean          n-by-h predictive mean of the levels
%     y_quantiles     n-by-h-by-numel(quantiles) predictive quantiles
%     sd_quantiles    n-by-h-by-numel(quantiles) quantiles of sqrt(Sigma_T+s(i,i))
%     quantiles, draws, paths, last_y (the observed fit.y), last_dates
%
%   Errors: ariw:badType (not a fit), ariw:missingField (a fit without
%   sigma_T, from an older version: estimate again), ariw:badValue (h,
%   draws, paths, quantiles), ariw:badShape (exogenous), ariw:badOption
%   (unknown option).
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     Y = ariw_simulate (p, 80, 1);
%     fit = ariw_estimate (Y, 'draws', 50, 'burnin', 50, 'chains', 2, 'particles', 30, 'quiet', true);
%     fc = ariw_forecast (fit, 8, 'seed', 1);
%     fc.y_quantiles(:, :, 3)          % predictive medians, series by horizon
%     ariw_plot_forecast (fc);
%
%   See also ariw_plot_forecast, ariw_estimate, ariw_simulate.
function fc = ariw_forecast (fit, h, varargin)
  me = 'ariw_forecast';
  if (nargin < 2)
    usage_error (me);
  end
  if (~isstruct (fit) || ~isfield (fit, 'draws') || ~isfield (fit, 'y') || ~isfield (fit, 'lags'))
    input_error (me, 'badType', 'fit must be the result of ariw_estimate');
  end
  if (~isfield (fit, 'sigma_T'))
    input_error (me, 'missingField', ['fit has no field sigma_T (the last path matrix of every draw): ', ...
                 'it comes from an older version of ariw_estimate; estimate again']);
  end
  if (~(isnumeric (h) && isscalar (h) && isreal (h) && h == fix (h) && h >= 1))
    input_error (me, 'badValue', 'h must be a whole number >= 1 (periods ahead); it is %s', value_text (h));
  end
  [T, n] = size (fit.y);
  R = numel (fit.draws);
  q = 0;
  if (isfield (fit, 'exogenous'))
    q = fit.exogenous;
  end
  opt = struct ('exogenous', [], 'draws', R, 'paths', [], 'quantiles', [0.05 0.25 0.5 0.75 0.95], 'seed', []);
  opt = read_options (me, opt, varargin);
  if (q > 0 && ~(isnumeric (opt.exogenous) && isequal (size (opt.exogenous), [h q]) ...
                 && isreal (opt.exogenous) && all (isfinite (opt.exogenous(:)))))
    input_error (me, 'badShape', ['the fit has %d exogenous columns: exogenous must be a finite h-by-q = ', ...
                 '%d-by-%d matrix of their values at T+1 ... T+%d; it is %s'], q, h, q, h, size_text (opt.exogenous));
  end
  if (q == 0 && ~isempty (opt.exogenous))
    input_error (me, 'badShape', 'the fit has no exogenous columns, so exogenous must be empty');
  end
  need_scalar (me, 'draws', opt.draws, true);
  if (opt.draws < 1)
    input_error (me, 'badValue', 'draws must be at least 1; it is %g', opt.draws);
  end
  pick = 1:R;
  if (R > opt.draws)
    pick = unique (round (linspace (1, R, opt.draws)));
  end
  if (isempty (opt.paths))
    opt.paths = max (1, ceil (1000 / numel (pick)));
  end
  need_scalar (me, 'paths', opt.paths, true);
  if (opt.paths < 1)
    input_error (me, 'badValue', 'paths must be at least 1; it is %g', opt.paths);
  end
  qs = opt.quantiles(:).';
  if (~isnumeric (qs) || isempty (qs) || any (~(qs >= 0 & qs <= 1)))
    input_error (me, 'badValue', 'quantiles must be probabilities in [0, 1]');
  end
  if (~isempty (opt.seed))
    seed_check (opt.seed, me);
    old = generator_state (opt.seed);
    restore = onCleanup (@() generator_state (old));
  end

  L = fit.lags; K = opt.paths;
  Y0 = fit.y(T-L+1:T, :);
  Z = [zeros(L, q); double(opt.exogenous)];
  D = numel (pick) * K;
  ys = zeros (n, h, D); sig = zeros (n, n, h, D);
  d = 0;
  for r = pick
    P = fit.draws(r);
    f = P.nu - n - 1;
    [c2r, snr] = ariw_iw_variates (n, P.nu, h, K);
    W = gen_Inuwishinv (c2r, snr);          % IW(nu, I), n-by-n-by-h-by-K
    E = randn (n, h, K);
    for k = 1:K
      S = fit.sigma_T(:, :, r);
      path = zeros (n, n, h);
      for s = 1:h
        Psi = f * (P.C + P.A * S * P.A.');
        Lc = chol ((Psi + Psi.') / 2, 'lower');
        S = Lc * W(:, :, s, k) * Lc.';       % IW(nu, Psi) from IW(nu, I)
        S = (S + S.') / 2;
        path(:, :, s) = S;
      end
      Yk = simulate_levels (P, path, Y0, Z, E(:, :, k));
      d = d + 1;
      ys(:, :, d) = Yk(L+1:end, :).';
      sig(:, :, :, d) = path;
    end
  end

  fc.horizon = (1:h).';
  fc.names = fit.names(:).';
  dates = (1:T).';
  if (isfield (fit, 'dates') && numel (fit.dates) == T)
    dates = fit.dates(:);
  end
  step = 1;
  if (T >= 2)
    step = median (diff (dates));
  end
  fc.dates = dates(end) + step * (1:h).';
  fc.y = ys;
  fc.sigma = sig;
  fc.y_mean = mean (ys, 3);
  fc.y_quantiles = across (ys, qs);
  sd = zeros (n, h, D);
  for i = 1:n
    sd(i, :, :) = sqrt (sig(i, i, :, :));
  end
  fc.sd_quantiles = across (sd, qs);
  fc.quantiles = qs;
  fc.draws = numel (pick);
  fc.paths = K;
  fc.last_y = fit.y;
  fc.last_dates = dates;
end

% Quantiles over the third dimension of an n-by-h-by-D array.
function b = across (x, q)
  [n, h, D] = size (x);
  b = reshape (quantile (reshape (x, n * h, D), q, 2), n, h, numel (q));
end

function s = value_text (v)
  if (isnumeric (v) && isscalar (v))
    s = sprintf ('%g', v);
  else
    s = sprintf ('a %s of size %s', class (v), size_text (v));
  end
end

%!shared p, fit1
%! p = struct ('A', diag ([0.9 0.8]), 'C', [0.2 0.05; 0.05 0.3], 'nu', 15, 'mu', [0.5; -0.3], ...
%!             'PHI', [0.5 0.1; -0.2 0.3], 'B', [0.1 0; 0 -0.2], 'V0inv', 12 * [1 0.2; 0.2 1.5], 'nu0', 15);
%! ## a "fit" whose only draw is the truth, with the true Sigma_T: its
%! ## predictive law is the model's conditional law of the future
%! fit1 = struct ('draws', p, 'y', [0.4 -0.1; 1.2 0.3], 'lags', 1, 'names', {{'a', 'b'}}, ...
%!                'dates', [2000.5; 2000.75], 'exogenous', 0, 'sigma_T', [1 0.3; 0.3 0.8]);

%!test
%! ## One step ahead from the truth: y_T+1 has mean mu + PHI y_T + B E[log diag Sigma_T+1]
%! ## and covariance E[Sigma_T+1] = C + A Sigma_T A'; checked against the
%! ## moments of the conditional law (5 standard errors).
%! fc = ariw_forecast (fit1, 1, 'paths', 20000, 'seed', 3);
%! y = reshape (fc.y, 2, []); S = reshape (fc.sigma, 2, 2, []);
%! ES = p.C + p.A * fit1.sigma_T * p.A';
%! lv = log ([squeeze(S(1,1,:))'; squeeze(S(2,2,:))']);
%! m = p.mu + p.PHI * fit1.y(end,:)' + p.B * mean (lv, 2);
%! D = columns (y);
%! assert (abs (mean (y, 2) - m) < 5 * sqrt (diag (ES) / D));
%! assert (abs (mean (S, 3) - ES) < 5 * std (S, 0, 3) / sqrt (D));
%! e = y - p.mu - p.PHI * fit1.y(end,:)' - p.B * lv;    # shocks chol(Sigma) e_t
%! assert (abs (cov (e') - ES) < 5 * sqrt ((ES .^ 2 + diag (ES) * diag (ES)') / D));
%! assert (fc.dates, 2001);
%! assert (size (fc.y_quantiles), [2 1 5]); assert (fc.y_quantiles(:,1,3), median (y, 2));

%!test
%! ## Coverage at known parameters, h = 3: over 200 replications, each with
%! ## data simulated from the model and forecast from the true Sigma_T, the
%! ## 90% intervals cover the held-out values at the nominal rate (binomial
%! ## error of the 1200 indicators, their dependence within a replication
%! ## taken from the replications' spread).
%! M = 200; h = 3; hit = zeros (M, 1);
%! for m = 1:M
%!   [Y, Sigma] = ariw_simulate (p, 30 + h, [9, m]);
%!   f = fit1; f.y = Y(2:31,:); f.dates = (1:30)'; f.sigma_T = Sigma(:,:,30);
%!   fc = ariw_forecast (f, h, "paths", 300, 'quantiles', [0.05 0.95], 'seed', [10, m]);
%!   held = Y(32:end,:)';
%!   hit(m) = mean (held(:) >= reshape (fc.y_quantiles(:,:,1), [], 1) & held(:) <= reshape (fc.y_quantiles(:,:,2), [], 1));
%! endfor
%! se = std (hit) / sqrt (M);
%! assert (abs (mean (hit) - 0.9) < 3.5 * se + 0.01, sprintf ("coverage %.3f, se %.3f", mean (hit), se));

%!test
%! ## End to end: estimate on simulated data, forecast the held-out 4 rows.
%! ## Over 12 replications the 90% predictive intervals cover about 90% of
%! ## them (tolerance: 3.5 standard errors of the coverage across
%! ## replications); a seed reproduces a forecast.
%! M = 12; h = 4; hit = zeros (M, 1);
%! for m = 1:M
%!   Y = ariw_simulate (p, 100 + h, [20, m]);
%!   fit = ariw_estimate (Y(1:101,:), 'draws', 60, 'burnin', 80, 'chains', 2, 'particles', 40, ...
%!                        'quiet', true, 'parallel', false, 'seed', m);
%!   fc = ariw_forecast (fit, h, 'quantiles', [0.05 0.95], 'seed', m);
%!   held = Y(102:end,:)';
%!   hit(m) = mean (held(:) >= reshape (fc.y_quantiles(:,:,1), [], 1) & held(:) <= reshape (fc.y_quantiles(:,:,2), [], 1));
%! endfor
%! se = max (std (hit), sqrt (0.09 / (2 * h))) / sqrt (M);
%! assert (abs (mean (hit) - 0.9) < 3.5 * se, sprintf ("coverage %.3f, se %.3f", mean (hit), se));
%! assert (size (fit.sigma_T), [2 2 120]);
%! assert (fit.sigma_T(:,:,7), fit.sigma_T(:,:,7)');
%! a = ariw_forecast (fit, 2, 'draws', 10, 'seed', 4); b = ariw_forecast (fit, 2, 'draws', 10, 'seed', 4);
%! assert (isequal (a.y, b.y) && a.draws == 10 && a.paths == 100);

%!test
%! ## Exogenous columns: their future values enter the level equation.
%! f = fit1; f.exogenous = 1; f.draws.PHI = [p.PHI, [5; 0]];
%! lo = ariw_forecast (f, 2, 'exogenous', [0; 0], 'paths', 200, 'seed', 1);
%! hi = ariw_forecast (f, 2, 'exogenous', [1; 1], 'paths', 200, 'seed', 1);
%! assert (hi.y(1,1,:) - lo.y(1,1,:), 5 * ones (1, 1, 200), 1e-9);
%! assert (hi.y(2,1,:), lo.y(2,1,:));

%!error <h must be a whole number> ariw_forecast (struct ('draws', 1, 'y', 1, 'lags', 1, 'sigma_T', 1), 0)
%!error <fit has no field sigma_T> ariw_forecast (struct ('draws', 1, 'y', 1, 'lags', 1), 2)
%!error <fit must be the result of ariw_estimate> ariw_forecast (3, 2)
%!error <exogenous must be a finite h-by-q = 2-by-1> ariw_forecast (setfield (struct ('draws', 1, 'y', 1, 'lags', 1, 'sigma_T', 1), 'exogenous', 1), 2)
