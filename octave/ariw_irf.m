% ARIW_IRF  Impulse responses of log-variances, variances and levels to a shock to the covariance.
%
%   irf = ariw_irf (params)
%   irf = ariw_irf (draws)
%   irf = ariw_irf (fit)
%   irf = ariw_irf (..., name, value, ...)
%
%   The response at horizon h is the path mean after an impulse minus the
%   path mean without it, both computed by the response entry on the SAME
%   innovations: for each parameter draw, ariw_irf draws K inverse-Wishart
%   innovations (ariw_iw_variates, gen_Inuwishinv) and level shocks (randn),
%   calls ariw_response with the shock and with shock 0, and takes the
%   differences. With several draws (a struct array, or fit.draws of
%   ariw_estimate) it gives one response per draw and bands across them.
%
%   Inputs:
%     params  one draw of the model (fields A, C, nu, mu, PHI, B; PHI is
%             n-by-(n*lags + exogenous), its first n*lags columns are the lag
%             coefficients [PHI_1 ... PHI_lags])
%     draws   a struct array of such draws
%     fit     the result of ariw_estimate: its draws, lags and names are used
%   The shock: a one-standard-deviation impulse to one element Sigma(i,j)
%   of the covariance at horizon 1, recursive (Cholesky) in the order of
%   vech Sigma (on and below the diagonal, column by column): the impulse
%   is column (i,j) of the lower Cholesky factor of the covariance of
%   vech Sigma_1 given the start, so the elements before (i,j) in that
%   order do not move at impact, the later ones move with it as they
%   covary. Its size is the conditional standard deviation of Sigma_1(i,j)
%   given the earlier elements (irf.impact holds the whole impulse of every
%   draw). With A diagonal, Sigma_t(k,k) depends only on the leading k-by-k
%   block of Sigma_t-1, so a shock to a later element leaves the earlier
%   variances (and log-variances) unchanged at every horizon: such series
%   are marked in irf.responds and ariw_plot_irf says so instead of
%   drawing a flat line. Order the series accordingly.
%
%   Options (name, value):
%     'shock'     the shocked element: a series name ('inflation': its
%                 variance), two names ({'inflation', 'T-bill rate'}: their
%                 covariance), indices [i j] or [i] (Sigma(i,i)), or a
%                 position in vech order as a cell {q}; default [1 1]
%     'horizon'   number of horizons H (default 20)
%     'paths'     K, paths per draw (default 500)
%     'start'     n-by-n starting covariance, 'stationary' (the stationary mean
%                 solving S = C + A*S*A', per draw) or 'last' (fit.sigma_mean at
%                 the last time); default 'last' for a fit, 'stationary' otherwise
%     'lags'      lags of the level equation (default fit.lags, or columns (PHI) / n)
%     'draws'     at most this many draws, evenly spaced (default 200)
%     'quantiles' band probabilities (default [0.05 0.5 0.95])
%     'seed'      whole number: Octave's generators are seeded for the call and
%                 restored afterwards, so a seed reproduces the result
%     'quiet'     true: no progress line (default: quiet for a single draw)
%   The levels before horizon 1 do not matter: they cancel in a response.
%
%   Output irf, a struct (R draws used):
%     horizon      H-by-1, 1 ... H
%     unit         the horizon's unit: 'quarters', 'months', 'days', 'years'
%                  from the fit's dates, otherwise 'periods'
%     shock        [i j] of the shocked element (i >= j)
%     shock_text   what it is, in words ('the variance of inflation')
%     shock_size   the impulse to Sigma_1(i,j), median over the draws
%     impact       n-by-n-by-R impulse to Sigma_1 of every draw
%     responds     struct with logvar, var, level: n-by-1, false for a series
%                  whose response is zero at every horizon in every draw
%     names        series names (fit.names, or y1, y2, ...)
%     logvar       n-by-H-by-R  response of log(Sigma_t(i,i)), mean over paths
%     var          n-by-H-by-R  response of Sigma_t(i,i)
%     level        n-by-H-by-R  response of the levels y_t
%     logvar_bands, var_bands, level_bands   n-by-H-by-numel(quantiles) quantiles
%                  across draws (with R = 1, every quantile is that draw)
%     quantiles, paths, draws (R), skipped (draws left out because nu <= n + 3,
%                  for which the impulse is undefined)
%
%   Errors: ariw:badType, ariw:badOption (unknown option), ariw:badValue
%   (a shock that names no series or element, no stationary mean, no 'lags'
%   while columns (PHI) / n is not whole, every draw with nu <= n + 3), and
%   those of ariw_response.
%
%   Example:
%     p = struct ('A', 0.9*eye (2), 'C', 0.1*eye (2), 'nu', 12, 'mu', zeros (2, 1), ...
%                 'PHI', 0.5*eye (2), 'B', 0.1*eye (2));
%     irf = ariw_irf (p, 'shock', [1 1], 'horizon', 12, 'paths', 200, 'seed', 1);
%     irf.logvar(1,:)                  % response of log Sigma_t(1,1)
%     irf.shock_size                   % the impulse to Sigma_1(1,1)
%     ariw_plot_irf (irf);
%
%   See also ariw_response, ariw_plot_irf, ariw_estimate, condi_exp_logdiag2017withUNC.
function irf = ariw_irf (model, varargin)
  me = 'ariw_irf';
  if (nargin < 1)
    usage_error (me);
  end
  fit = [];
  if (isstruct (model) && isfield (model, 'draws'))
    fit = model;
    draws = fit.draws;
  elseif (isstruct (model))
    draws = model;
  else
    input_error (me, 'badType', 'the first argument must be params, a struct array of draws or a fit; it is of class %s', ...
          class (model));
  end
  if (isempty (draws))
    input_error (me, 'badValue', 'there are no draws');
  end
  A1 = param_field (me, draws(1), 'A');
  need_double (me, 'A', A1);
  n = size (A1, 1);

  % Options, read in one place.
  opt = struct ('shock', [1 1], 'horizon', 20, 'paths', 500, 'start', [], 'lags', [], ...
                'draws', 200, 'quantiles', [0.05 0.5 0.95], 'seed', [], 'quiet', []);
  opt = read_options (me, opt, varargin);
  if (isempty (opt.start))
    if (isempty (fit))
      opt.start = 'stationary';
    else
      opt.start = 'last';
    end
  end
  if (isempty (opt.lags))
    if (~isempty (fit) && isfield (fit, 'lags'))
      opt.lags = fit.lags;
    else
      PHI1 = param_field (me, draws(1), 'PHI');
      opt.lags = size (PHI1, 2) / n;
      if (opt.lags ~= fix (opt.lags))
        input_error (me, 'badValue', ['lags is not given and columns (PHI) / n = %d/%d is not whole ', ...
                     '(exogenous columns?): give ''lags'''], size (PHI1, 2), n);
      end
    end
  end
  need_scalar (me, 'lags', opt.lags, true);
  need_scalar (me, 'horizon', opt.horizon, true);
  need_scalar (me, 'paths', opt.paths, true);
  need_scalar (me, 'draws', opt.draws, true);
  if (opt.horizon < 1 || opt.paths < 1 || opt.draws < 1 || opt.lags < 0)
    input_error (me, 'badValue', 'horizon, paths and draws must be at least 1 and lags at least 0');
  end
  q = opt.quantiles(:).';
  if (~isnumeric (q) || isempty (q) || any (~(q >= 0 & q <= 1)))
    input_error (me, 'badValue', 'quantiles must be probabilities in [0, 1]');
  end
  if (ischar (opt.start))
    if (~any (strcmp (opt.start, {'stationary', 'last'})))
      input_error (me, 'badValue', 'start must be an n-by-n matrix, ''stationary'' or ''last''; it is ''%s''', opt.start);
    end
    if (strcmp (opt.start, 'last') && (isempty (fit) || ~isfield (fit, 'sigma_mean')))
      input_error (me, 'badValue', 'start ''last'' needs a fit with sigma_mean');
    end
  end
  names = default_names (fit, n);
  pair = shock_spec (me, opt.shock, names, n);
  if (isempty (opt.quiet))
    opt.quiet = numel (draws) == 1;
  end
  if (~isempty (opt.seed))
    seed_check (opt.seed, me);
  end

  R = numel (draws);
  pick = 1:R;
  if (R > opt.draws)
    pick = unique (round (linspace (1, R, opt.draws)));
  end
  H = opt.horizon; K = opt.paths; p = opt.lags;
  logvar = zeros (n, H, numel (pick)); var = logvar; level = logvar;
  impact = zeros (n, n, numel (pick));
  style = progress_style ();
  used = false (1, numel (pick));

  if (~isempty (opt.seed))
    old = generator_state (opt.seed);
    restore = onCleanup (@() generator_state (old));
  end
  for r = 1:numel (pick)
    P = draws(pick(r));
    if (numel (pick) > 1 && ~(P.nu > n + 3))
      continue;                % the impulse needs nu > n + 3; counted in skipped
    end
    PHI = param_field (me, P, 'PHI');
    if (size (PHI, 2) < n * p)
      input_error (me, 'badShape', 'PHI must have at least n*lags = %d columns; it is %s', n * p, size_text (PHI));
    end
    P.PHI = PHI(:, 1:n*p);
    SIG0 = start_covariance (me, opt.start, P, fit, n);
    [c2r, snr] = ariw_iw_variates (n, P.nu, K, H);
    W = gen_Inuwishinv (c2r, snr);
    e = randn (n, K, H);
    [m1, S1, l1] = ariw_response (P, H, pair, [], SIG0, W, e);
    [m0, S0, l0] = ariw_response (P, H, 0, [], SIG0, W, e);
    level(:, :, r) = reshape (m1 - m0, n, H);
    for h = 1:H
      logvar(:, h, r) = diag (l1(:, :, h) - l0(:, :, h));
      var(:, h, r) = diag (S1(:, :, h) - S0(:, :, h));
    end
    impact(:, :, r) = S1(:, :, 1) - S0(:, :, 1);    % Sigma_1 is not drawn: the impulse itself
    used(r) = true;
    R = numel (pick);
    if (~opt.quiet && strcmp (style, 'terminal'))
      fprintf ('\rariw_irf: draw %d of %d', r, R);
    elseif (~opt.quiet && (floor (10 * r / R) > floor (10 * (r - 1) / R) || r == R))
      fprintf ('ariw_irf: draw %d of %d\n', r, R);
    end
  end
  if (~opt.quiet && strcmp (style, 'terminal'))
    fprintf ('\n');
  end
  if (~any (used))
    input_error (me, 'badValue', 'every draw has nu <= n + 3 = %d, for which the impulse is undefined', n + 3);
  end

  irf.horizon = (1:H).';
  irf.unit = 'periods';
  if (~isempty (fit) && isfield (fit, 'dates') && numel (fit.dates) >= 2)
    u = time_unit (fit.dates);
    if (~strcmp (u.name, 'period'))
      irf.unit = u.plural;
    end
  end
  irf.shock = pair;
  irf.names = names;
  if (pair(1) == pair(2))
    irf.shock_text = sprintf ('the variance of %s', names{pair(1)});
  else
    irf.shock_text = sprintf ('the covariance of %s and %s', names{pair(2)}, names{pair(1)});
  end
  irf.impact = impact(:, :, used);
  irf.shock_size = median (reshape (irf.impact(pair(1), pair(2), :), 1, []));
  irf.logvar = logvar(:, :, used);
  irf.var = var(:, :, used);
  irf.level = level(:, :, used);
  % A response that is zero everywhere is structural (the recursive
  % impulse cannot reach that element), not a small number: the same
  % innovations drive both calls, so it is exactly 0 up to rounding.
  moved = @(x) reshape (max (max (abs (x), [], 3), [], 2) > 1e-12 * max (max (abs (x(:))), realmin), [], 1);
  irf.responds = struct ('logvar', moved (irf.logvar), 'var', moved (irf.var), 'level', moved (irf.level));
  irf.logvar_bands = bands (irf.logvar, q);
  irf.var_bands = bands (irf.var, q);
  irf.level_bands = bands (irf.level, q);
  irf.quantiles = q;
  irf.paths = K;
  irf.draws = nnz (used);
  irf.skipped = numel (pick) - nnz (used);
end

% Quantiles across draws (third dimension), n-by-H-by-numel(q).
function b = bands (x, q)
  [n, H, R] = size (x);
  b = zeros (n, H, numel (q));
  if (R == 1)
    b = repmat (x, [1 1 numel(q)]);
    return;
  end
  y = quantile (reshape (x, n * H, R), q, 2);
  b = reshape (y, n, H, numel (q));
end

function S = start_covariance (me, start, P, fit, n)
  if (isnumeric (start))
    S = start;
  elseif (strcmp (start, 'last'))
    S = fit.sigma_mean(:, :, end);
  else
    A = P.A;
    if (max (abs (eig (A))) >= 1)
      input_error (me, 'badValue', ['A has spectral radius %g >= 1: Sigma_t has no stationary mean; ' ...
            'give the starting covariance with ''start'''], max (abs (eig (A))));
    end
    S = reshape ((eye (n^2) - kron (A, A)) \ P.C(:), n, n);
    S = (S + S.') / 2;
  end
end

% The shocked element as [i j], i >= j, from the user's 'shock': a series
% name, two names, indices [i j] or [i], or {q}, a position in vech order.
function ij = shock_spec (me, shock, names, n)
  m = n * (n + 1) / 2;
  listed = strjoin (names, ', ');
  if (ischar (shock))
    shock = {shock};
  end
  if (iscell (shock) && numel (shock) == 1 && isnumeric (shock{1}))
    q = shock{1};
    if (~(isscalar (q) && isreal (q) && q == fix (q) && q >= 1 && q <= m))
      input_error (me, 'badValue', 'shock {q} must hold a position q in 1 ... m = %d of vech(Sigma)', m);
    end
    [r, c] = find (tril (true (n)));
    ij = [r(q) c(q)];
    return;
  end
  if (iscellstr (shock) && any (numel (shock) == [1 2]))
    [ok, idx] = ismember (shock, names);
    if (~all (ok))
      bad = shock(~ok);
      input_error (me, 'badValue', 'shock ''%s'' is not a series of the model (%s)', bad{1}, listed);
    end
    shock = idx;
  elseif (~(isnumeric (shock) && isreal (shock) && any (numel (shock) == [1 2]) && all (shock == fix (shock)) ...
            && all (shock >= 1 & shock <= n)))
    input_error (me, 'badValue', ['shock must name the shocked element of Sigma: a series name, two names, ', ...
                 'indices [i j] in 1 ... n = %d, or {q} with q in 1 ... %d (vech order); the series are %s'], ...
                 n, m, listed);
  end
  if (numel (shock) == 1)
    shock = [shock shock];
  end
  ij = [max(shock) min(shock)];
end

function names = default_names (fit, n)
  if (~isempty (fit) && isfield (fit, 'names') && numel (fit.names) == n)
    names = fit.names(:).';
  else
    names = arrayfun (@(k) sprintf ('y%d', k), 1:n, 'UniformOutput', false);
  end
end

%!shared p, S0
%! p = struct ('A', [0.8 0.1; 0 0.6], 'C', [0.3 0.05; 0.05 0.2], 'nu', 10, 'mu', [0.1; 0.2], ...
%!             'PHI', [0.4 0 0.2; 0.1 0.3 0], 'B', [0.2 0; 0.1 -0.3], 'V0inv', eye (2), 'nu0', 8);
%! S0 = [1 0.2; 0.2 0.7];

%!test
%! % The response is the impulse call minus the baseline call of the plug-in
%! % on the same innovations, drawn in this order from Octave's generators.
%! % PHI's third column (an exogenous covariate) is not a lag and is dropped.
%! randn ('state', 5); randg ('state', 6);
%! irf = ariw_irf (p, 'shock', [2 1], 'horizon', 5, 'paths', 40, 'start', S0, 'lags', 1);
%! randn ('state', 5); randg ('state', 6);
%! [c2r, snr] = ariw_iw_variates (2, 10, 40, 5);
%! W = gen_Inuwishinv (c2r, snr);
%! e = randn (2, 40, 5);
%! L = [1 0 0 0; 0 1 0 0; 0 0 0 1]; D = [1 0 0; 0 1 0; 0 1 0; 0 0 1];
%! args = {p.A, p.B, p.C, p.PHI(:, 1:2), p.mu, 10, 5};
%! rest = {zeros(2, 1), S0, [1; 0.2; 0.7], eye(3), L, D, W, e};
%! [m1, s1, l1] = condi_exp_logdiag2017withUNC (args{:}, 2, rest{:});
%! [m0, s0, l0] = condi_exp_logdiag2017withUNC (args{:}, 0, rest{:});
%! for h = 1:5
%!   assert (irf.logvar(:, h), diag (l1(:,:,h) - l0(:,:,h)));
%!   assert (irf.var(:, h), diag (s1(:,:,h) - s0(:,:,h)));
%! end
%! assert (irf.level, m1 - m0);
%! assert (irf.shock, [2 1]);
%! assert (irf.horizon, (1:5).');
%! assert (irf.logvar_bands, repmat (irf.logvar, [1 1 3]));
%! assert (any (abs (irf.logvar(:, 1)) > 0.01));   % the impulse moves Sigma_1

%!test
%! % A seed reproduces the result and leaves the caller's generators alone;
%! % the stationary start is the solution of S = C + A*S*A'.
%! q = p; q.PHI = q.PHI(:, 1:2);
%! state = randn ('state');
%! a = ariw_irf (q, 'horizon', 4, 'paths', 30, 'seed', 7);
%! assert (randn ('state'), state);
%! b = ariw_irf (q, 'horizon', 4, 'paths', 30, 'seed', 7);
%! c = ariw_irf (q, 'horizon', 4, 'paths', 30, 'seed', 8);
%! assert (isequal (a, b));
%! assert (! isequal (a.logvar, c.logvar));
%! S = q.C;
%! for k = 1:2000
%!   S = q.C + q.A * S * q.A';
%! end
%! d = ariw_irf (q, 'horizon', 4, 'paths', 30, 'seed', 7, 'start', S);
%! assert (d.logvar, a.logvar, 1e-10);

%!test
%! % A fit: responses for every draw, bands across them, names and the last
%! % posterior mean as the start; a draw with nu <= n + 3 is left out.
%! q = p; q.PHI = q.PHI(:, 1:2);
%! draws = [q q q q];
%! draws(2).A = 0.5 * eye (2); draws(3).A = 0.9 * eye (2); draws(4).nu = 5;
%! fit = struct ('draws', draws, 'lags', 1, 'names', {{'gdp', 'cpi'}}, ...
%!               'sigma_mean', cat (3, eye (2), S0));
%! irf = ariw_irf (fit, 'horizon', 6, 'paths', 25, 'seed', 3, 'quiet', true);
%! assert (size (irf.logvar), [2 6 3]);
%! assert (irf.draws, 3);
%! assert (irf.skipped, 1);
%! assert (irf.names, {'gdp', 'cpi'});
%! assert (irf.logvar_bands(:, :, 2), median (irf.logvar, 3));
%! assert (all (irf.level_bands(:, :, 1) <= irf.level_bands(:, :, 3)));
%! one = ariw_irf (draws(1), 'horizon', 6, 'paths', 25, 'seed', 3, 'start', S0);
%! assert (irf.logvar(:, :, 1), one.logvar);

%!error <spectral radius> ariw_irf (setfield (p, 'A', eye (2)), 'lags', 1)
%!error <unknown option 'shocks'> ariw_irf (p, 'shocks', 1)
%!error <shock must name the shocked element> ariw_irf (p, 'shock', 0, 'lags', 1)
%!error <shock 'gpd' is not a series of the model \(y1, y2\)> ariw_irf (p, 'shock', 'gpd', 'lags', 1)
%!error <shock {q} must hold a position q in 1 ... m = 3> ariw_irf (p, 'shock', {4}, 'lags', 1)
%!error <start 'last' needs a fit> ariw_irf (p, 'start', 'last', 'lags', 1)
%!error <nu = 5 must exceed n \+ 3 = 5> ariw_irf (setfield (p, 'nu', 5), 'lags', 1)
%!error <lags is not given and columns \(PHI\) / n = 3/2 is not whole> ariw_irf (setfield (p, 'PHI', [0.5*eye(2), ones(2, 1)]))

%!test
%! % The shock by names, indices or vech position: the same element; what it
%! % is and its size are recorded, the size being the impulse to Sigma_1; a
%! % fit's quarterly dates give the horizon's unit.
%! q = p; q.PHI = q.PHI(:, 1:2);
%! fit = struct ('draws', [q q], 'lags', 1, 'names', {{'gdp', 'cpi'}}, 'sigma_mean', cat (3, eye (2), S0), ...
%!               'dates', [2000; 2000.25]);
%! run = @(s) ariw_irf (fit, 'shock', s, 'horizon', 3, 'paths', 20, 'seed', 2, 'quiet', true);
%! a = run ({'cpi', 'gdp'}); b = run ([1 2]); c = run ({2});
%! assert (isequal (a.logvar, b.logvar) && isequal (a.logvar, c.logvar));
%! assert (a.shock, [2 1]); assert (a.shock_text, 'the covariance of gdp and cpi');
%! assert (a.unit, 'quarters');
%! v = run ('cpi');
%! assert (v.shock, [2 2]); assert (v.shock_text, 'the variance of cpi');
%! assert (v.shock_size, v.var(2, 1, 1), 1e-12);    # Sigma_1 is the impulse at horizon 1
%! assert (v.shock_size > 0);
%! assert (v.impact(1, 1, :), zeros (1, 1, 2));      # recursive: Sigma(1,1) comes before (2,2)

%!test
%! % Under the recursive impulse with A diagonal, a shock to Sigma(2,2)
%! % cannot move Sigma(1,1): its responses are exactly zero and marked; a
%! % shock to Sigma(1,1) moves both variances.
%! q = p; q.A = diag ([0.8 0.6]); q.PHI = q.PHI(:, 1:2);
%! irf = ariw_irf (q, 'shock', [2 2], 'horizon', 4, 'paths', 30, 'seed', 1, 'start', S0);
%! assert (irf.responds.logvar', [false true]); assert (irf.responds.var', [false true]);
%! assert (irf.logvar(1, :), zeros (1, 4));
%! assert (irf.unit, 'periods');
%! irf = ariw_irf (q, 'shock', [1 1], 'horizon', 4, 'paths', 30, 'seed', 1, 'start', S0);
%! assert (irf.responds.logvar', [true true]);
