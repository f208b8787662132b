% A tour of the three plug-ins, each called directly: inverse-Wishart
% innovations, a particle Gibbs run over a simulated covariance path, and
% log-variance impulse responses. (examples/demo.m, run by `make demo`, is
% the whole estimation through the toolbox.)
%
% Run from the project root with
%   octave-cli --no-gui --norc --quiet --no-history examples/plugins_tour.m
% The plug-ins are looked up in build/plugins/<deliverable> next to this
% folder (or under $ARIW_PLUGIN_ROOT when set). Every random variate is drawn
% here, in Octave, with fixed seeds; the plug-ins only compute.
%
% Sections:
%   1. model and seeds
%   2. inverse-Wishart innovations (iw_innovations)
%   3. particle Gibbs over a simulated path (pg_sampler; skipped if not built)
%   4. log-variance impulse responses (logvol_response; skipped if not built)

here = fileparts (mfilename ('fullpath'));
addpath (fullfile (here, 'lib'));   % best_time, use_plugin
addpath (fullfile (here, '..', 'octave'));   % the toolbox: ariw_iw_variates
plugin_root = getenv ('ARIW_PLUGIN_ROOT');
if (isempty (plugin_root))
  plugin_root = fullfile (here, '..', 'build', 'plugins');
end

banner = @(title) fprintf ('\n== %s %s\n', title, repmat ('=', 1, max (3, 66 - numel (title))));

% ---------------------------------------------------------------------------
banner ('1. Model and seeds');
% Σ_t | Σ_{t-1} ~ IW(nu, (nu-n-1)(C + A Σ_{t-1} A')), E[Σ_t | Σ_{t-1}] = C + A Σ_{t-1} A'.
randn ('state', 1); randg ('state', 2); rand ('state', 3);
n = 3;
nu = 15;
A = 0.8 * eye (n);
Sbar = [1.0 0.3 0.1; 0.3 1.0 0.2; 0.1 0.2 1.0];   % stationary mean of Σ_t
C = Sbar - A * Sbar * A';                           % so that Sbar = C + A Sbar A'
fprintf ('n = %d, nu = %g, A = 0.8 I, stationary mean of Sigma_t:\n', n, nu);
disp (Sbar);

% ---------------------------------------------------------------------------
banner ('2. Inverse-Wishart innovations (gen_Inuwishinv)');
if (~use_plugin (plugin_root, 'iw_innovations', 'gen_Inuwishinv', 'Section 2'))
  error ('demo:notBuilt', 'the generator plug-in is needed: run `make` first');
end
nu_g = 10; T = 1000; S = 10;
[c2r, snr] = ariw_iw_variates (n, nu_g, T, S);
fprintf ('variates: c2r %s (chi-square, nu-k+1 dof in row k), snr %s (standard normal)\n', ...
         mat2str (size (c2r)), mat2str (size (snr)));
W = gen_Inuwishinv (c2r, snr);
fprintf ('Inuwishinv: %s, each slice (a''*a)^-1 of a Bartlett factor a\n', mat2str (size (W)));

Wmean = mean (reshape (W, n * n, T * S), 2);
expected = eye (n) / (nu_g - n - 1);
fprintf ('sample mean of %d innovations against I/(nu-n-1) = I/%d:\n', T * S, nu_g - n - 1);
disp ([reshape(Wmean, n, n), expected]);
W11 = W(1,1,:);
fprintf ('largest deviation %.4f (its standard error is of order %.4f)\n', ...
         max (abs (Wmean - expected(:))), std (W11(:)) / sqrt (T * S));
fprintf ('a second call gives bit-identical output: %d\n', isequal (W, gen_Inuwishinv (c2r, snr)));

t_mex = best_time (@() gen_Inuwishinv (c2r, snr), 5);
fprintf ('time: %.2f ms for %d slices (%.2f us per slice)\n', 1e3 * t_mex, T * S, 1e6 * t_mex / (T * S));

% ---------------------------------------------------------------------------
banner ('3. Particle Gibbs over a simulated path (pgibbs_ruvo_fast7e_mex)');
if (use_plugin (plugin_root, 'pg_sampler', 'pgibbs_ruvo_fast7e_mex', 'Section 3'))
  T = 100; N = 100; sweeps = 30; burn = 10;
  xt = ones (T, 1);                 % one covariate: an intercept
  PHIx = 0.1 * ones (n, 1);
  mu = zeros (n, 1);
  B = 0.05 * eye (n);
  V0inv = (nu - n - 1) * Sbar;      % E[Σ_1] = Sbar

  % True path: Σ_t = L X L' with X ~ IW(nu, I) from the generator and
  % L L' the transition scale, so that Σ_t ~ IW(nu, L L').
  [c, z] = ariw_iw_variates (n, nu, T, 1);
  X = gen_Inuwishinv (c, z);
  Strue = zeros (n, n, T); yt = zeros (T, n);
  Strue(:,:,1) = Sbar;
  for t = 1:T
    if (t > 1)
      L = chol ((nu - n - 1) * (C + A * Strue(:,:,t-1) * A'), 'lower');
      Strue(:,:,t) = L * X(:,:,t) * L';
    end
    yt(t,:) = (PHIx * xt(t,:)' + mu + B * log (diag (Strue(:,:,t))) + chol (Strue(:,:,t), 'lower') * randn (n, 1))';
  end

  p_sm0 = repmat (Sbar, [1, 1, T]);
  post = zeros (n, n, T); neff = 0; tic;
  for s = 1:sweeps
    [pc2r, psnr] = ariw_iw_variates (n, nu, N, T);
    [p_sm, p_sminv, p_neff] = pgibbs_ruvo_fast7e_mex (p_sm0, yt, xt, nu, A, C, mu, PHIx, B, V0inv, ...
                                                     pc2r, psnr, rand (N, T), rand (1, T));
    p_sm0 = p_sm;
    if (s > burn)
      post = post + p_sm / (sweeps - burn);
      neff = neff + mean (p_neff) / (sweeps - burn);
    end
  end
  t_pg = toc;
  fprintf ('%d sweeps, N = %d particles, T = %d: %.1f ms per sweep\n', sweeps, N, T, 1e3 * t_pg / sweeps);
  fprintf ('mean effective sample size %.1f of %d\n', neff, N);
  v_true = squeeze (Strue(1,1,:)); v_post = squeeze (post(1,1,:));
  r = corr (v_true, v_post);
  fprintf ('posterior mean of Sigma_t(1,1) against the true path: correlation %.3f over %d times\n', r, T);
  fprintf ('(one observation per time carries little information on Sigma_t)\n');
  SIG0 = post(:,:,T);               % the response analysis starts from the last posterior mean
else
  SIG0 = Sbar;
end

% ---------------------------------------------------------------------------
banner ('4. Log-variance impulse responses (condi_exp_logdiag2017withUNC)');
if (use_plugin (plugin_root, 'logvol_response', 'condi_exp_logdiag2017withUNC', 'Section 4'))
  nlength = 12; K = 2000; m = n * (n + 1) / 2;
  PHIy = 0.5 * eye (n);             % one lag of the levels
  B = 0.05 * eye (n); mu = zeros (n, 1); y0 = zeros (n, 1);
  % Half-vectorised order: on and below the diagonal, column by column.
  L = zeros (m, n * n); D = zeros (n * n, m); k = 0;
  for col = 1:n
    for row = col:n
      k = k + 1;
      L(k, (col - 1) * n + row) = 1;
      D((col - 1) * n + row, k) = 1;
      D((row - 1) * n + col, k) = 1;
    end
  end
  sig0 = SIG0(tril (true (n)));
  Q = eye (m);
  [c, z] = ariw_iw_variates (n, nu, K, nlength);
  Inuwishinv = gen_Inuwishinv (c, z);            % n x n x K x nlength
  levelshocks = randn (n, K, nlength);
  tic;
  [m1, S1, logS1, v1] = condi_exp_logdiag2017withUNC (A, B, C, PHIy, mu, nu, nlength, 1, y0, SIG0, sig0, ...
                                                      Q, L, D, Inuwishinv, levelshocks);
  t_rf = toc;
  [m0, S0, logS0] = condi_exp_logdiag2017withUNC (A, B, C, PHIy, mu, nu, nlength, 0, y0, SIG0, sig0, ...
                                                 Q, L, D, Inuwishinv, levelshocks);
  fprintf ('%d paths, %d horizons, impulse to vech element 1 (Sigma(1,1)): %.1f ms per call\n', ...
           K, nlength, 1e3 * t_rf);
  fprintf ('response (impulse minus no impulse) on the same innovations:\n');
  fprintf ('  h   log var 1   log var 2   level 1     sd level 1\n');
  for h = 1:nlength
    fprintf ('%3d  %10.5f  %10.5f  %10.5f  %10.5f\n', h, logS1(1,1,h) - logS0(1,1,h), ...
             logS1(2,2,h) - logS0(2,2,h), m1(1,h) - m0(1,h), sqrt (v1(1,h)));
  end
end

fprintf ('\ndemo finished.\n');
