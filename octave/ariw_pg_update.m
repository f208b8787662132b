% ARIW_PG_UPDATE  One particle Gibbs update of the covariance path, with every input checked first.
%
%   [p_sm, p_sminv, p_neff] = ariw_pg_update (p_sm0, yt, xt, params, N)
%   [p_sm, p_sminv, p_neff] = ariw_pg_update (p_sm0, yt, xt, params, pg_c2r, pg_snr, pg_uu, pg_uu0)
%
%   Checks the model's pieces in the user's terms, then calls the sampler
%   entry pgibbs_ruvo_fast7e_mex (plug-in pg_sampler) and returns exactly
%   what it returns. With N, the four variate arrays are drawn by
%   ariw_pg_variates (n, N, T, params.nu, params.nu0) from Octave's
%   generators, so their degrees of freedom always agree with params.nu and
%   params.nu0; the other form takes arrays you drew yourself.
%
%   Inputs (n series, T times, p covariates, N particles):
%     p_sm0   n x n x T    current path; every slice symmetric positive definite
%     yt      T x n        observations; no NaN (missing data is not supported)
%     xt      T x p        covariates of the observation mean
%     params  struct       one draw of the model:
%               A      n x n   transition: E[Sigma_t | Sigma_(t-1)] = C + A*Sigma_(t-1)*A'
%               C      n x n   symmetric positive definite
%               nu     scalar  degrees of freedom of the transition, > n + 1
%               mu     n x 1   intercept;  PHI  n x p  covariate loadings
%               B      n x n   loadings of log(diag(Sigma_t)) on the mean
%               V0inv  n x n   inverse-Wishart scale of Sigma_1, symmetric positive definite
%               nu0    scalar  degrees of freedom of Sigma_1, > n - 1 (only the N form reads it)
%     N       scalar       number of particles, whole, >= 1
%     pg_c2r  n x N x T    chi-square variates (row k: nu0-k+1 dof at t = 1, nu-k+1 after)
%     pg_snr  n(n-1)/2 x >=N x >=T   standard normal variates
%     pg_uu   >=N x >=T    uniforms on [0, 1) of the forward resampling
%     pg_uu0  >=T elements uniforms on [0, 1) of the backward draw
%   Outputs: p_sm (n x n x T) the new path, p_sminv its precisions, p_neff
%   (T x 1) the effective sample size of the filter at every time. In a chain,
%   p_sm becomes the next call's p_sm0.
%
%   Errors, each naming the argument, what it must be and what it is:
%     ariw:badType       not a real full double array; params not a struct
%     ariw:missingField  params lacks a field ("params has no field V0inv")
%     ariw:badShape      wrong extents ("pg_uu must have at least N = 50 rows and
%                        T = 40 columns; it is 40-by-50")
%     ariw:missingData   NaN in yt ("yt has NaN in rows 12, 13: missing observations
%                        are not supported")
%     ariw:notFinite     NaN or Inf anywhere else, Inf in yt
%     ariw:notSymmetric  a covariance that is not symmetric
%     ariw:notPosDef     "V0inv is not positive definite", "p_sm0(:,:,17) is not
%                        positive definite", C
%     ariw:badValue      "nu = 4 must exceed n + 1 = 4"; nu0 <= n - 1; a negative
%                        chi-square variate; a uniform outside [0, 1); N not whole;
%                        chi-square variates whose row means are more than 10
%                        standard errors away from nu - k + 1 (t >= 2) or
%                        nu0 - k + 1 (t = 1, when params has nu0): drawn with
%                        another nu (tested when a row's degrees of freedom add
%                        up to 50 or more)
%     ariw:noPlugin      the sampler plug-in is not on the path
%   What the checks cannot see beforehand (a resampling failure on weights
%   that are all zero, say) reaches you as the plug-in's own error.
%
%   Example:
%     n = 2; T = 40;
%     params = struct ('A', 0.9*eye (n), 'C', 0.1*eye (n), 'nu', 10, 'mu', zeros (n, 1), ...
%                      'PHI', zeros (n, 1), 'B', zeros (n), 'V0inv', 7*eye (n), 'nu0', 10);
%     yt = randn (T, n); xt = ones (T, 1); path = repmat (eye (n), [1 1 T]);
%     for sweep = 1:100
%       path = ariw_pg_update (path, yt, xt, params, 50);
%     end
%
%   See also pgibbs_ruvo_fast7e_mex, ariw_pg_variates, ariw_logpath, ariw_response.
function [p_sm, p_sminv, p_neff] = ariw_pg_update (p_sm0, yt, xt, params, varargin)
  me = 'ariw_pg_update';
  if (nargin ~= 5 && nargin ~= 8)
    usage_error (me);
  end
  need_double (me, 'yt', yt);
  if (ndims (yt) > 2 || isempty (yt))
    input_error (me, 'badShape', 'yt must be a nonempty T-by-n matrix; it is %s', size_text (yt));
  end
  [T, n] = size (yt);
  rows_nan = find (any (isnan (yt), 2));
  if (~isempty (rows_nan))
    input_error (me, 'missingData', 'yt has NaN in %s: missing observations are not supported', ...
          row_list (rows_nan));
  end
  need_finite (me, 'yt', yt);
  need_double (me, 'xt', xt);
  need_size (me, 'xt', xt, [T size(xt, 2)], {'T', 'p'});
  need_finite (me, 'xt', xt);
  p = size (xt, 2);
  [A, C, nu, mu, PHI, B] = model_params (me, params, n, p, 'p');
  V0inv = param_field (me, params, 'V0inv');
  need_size (me, 'V0inv', V0inv, [n n], {'n', 'n'});
  need_finite (me, 'V0inv', V0inv);
  need_spd (me, 'V0inv', V0inv);
  need_size (me, 'p_sm0', p_sm0, [n n T], {'n', 'n', 'T'});
  need_finite (me, 'p_sm0', p_sm0);
  need_spd (me, 'p_sm0', p_sm0);

  if (numel (varargin) == 1)
    N = varargin{1};
    need_scalar (me, 'N', N, true);
    if (N < 1)
      input_error (me, 'badValue', 'N must be at least 1; it is %d', N);
    end
    nu0 = param_field (me, params, 'nu0');
    need_scalar (me, 'nu0', nu0);
    if (~(nu0 > n - 1))
      input_error (me, 'badValue', 'nu0 = %g must exceed n - 1 = %d', nu0, n - 1);
    end
    [pg_c2r, pg_snr, pg_uu, pg_uu0] = ariw_pg_variates (n, N, T, nu, nu0);
  else
    [pg_c2r, pg_snr, pg_uu, pg_uu0] = varargin{:};
    need_double (me, 'pg_c2r', pg_c2r);
    N = size (pg_c2r, 2);
    need_size (me, 'pg_c2r', pg_c2r, [n N T], {'n', 'N', 'T'});
    if (N < 1)
      input_error (me, 'badShape', 'pg_c2r must have at least one column (one per particle); it is %s', ...
            size_text (pg_c2r));
    end
    need_finite (me, 'pg_c2r', pg_c2r);
    bad = find (pg_c2r < 0, 1);
    if (~isempty (bad))
      input_error (me, 'badValue', 'pg_c2r must hold chi-square variates (not negative); pg_c2r%s is %g', ...
            index_text (size (pg_c2r), bad), pg_c2r(bad));
    end
    % The degrees of freedom live only in the chi-square variates: they
    % must be those of params (column 1 belongs to the reference particle).
    need_dof (me, 'pg_c2r(:,2:N,2:T)', pg_c2r(:, 2:N, 2:T), nu, 'nu');
    if (isfield (params, 'nu0'))
      need_dof (me, 'pg_c2r(:,2:N,1)', pg_c2r(:, 2:N, 1), params.nu0, 'nu0');
    end
    m = n * (n - 1) / 2;
    need_size (me, 'pg_snr', pg_snr, [m N T], {'n(n-1)/2', 'N', 'T'}, [false true true]);
    need_finite (me, 'pg_snr', pg_snr(:, 1:N, 1:T));
    need_size (me, 'pg_uu', pg_uu, [N T], {'N', 'T'}, [true true]);
    need_unit (me, 'pg_uu', pg_uu(:, 1:T));
    need_double (me, 'pg_uu0', pg_uu0);
    if (ndims (pg_uu0) > 2 || numel (pg_uu0) < T)
      input_error (me, 'badShape', 'pg_uu0 must be a matrix of at least T = %d elements; it is %s', ...
            T, size_text (pg_uu0));
    end
    need_unit (me, 'pg_uu0', pg_uu0(1:T));
  end
  need_plugin (me, 'pgibbs_ruvo_fast7e_mex', 'pg_sampler');
  [p_sm, p_sminv, p_neff] = pgibbs_ruvo_fast7e_mex (p_sm0, yt, xt, nu, A, C, mu, PHI, B, V0inv, ...
                                                    pg_c2r, pg_snr, pg_uu, pg_uu0);
end

%!shared cs
%! % A valid call: n = 2, N = 20 particles, T = 12 times, one covariate.
%! randn ('state', 11); rand ('state', 12); randg ('state', 13);
%! n = 2; N = 20; T = 12; nu = 9; nu0 = 9;
%! Sbar = [1 0.3; 0.3 0.8];
%! A = 0.7 * eye (n);
%! params = struct ('A', A, 'C', Sbar - A * Sbar * A', 'nu', nu, 'mu', [0.1; -0.2], ...
%!                  'PHI', [0.2; 0.1], 'B', 0.05 * eye (n), 'V0inv', (nu0 - n - 1) * Sbar, 'nu0', nu0);
%! c2r = zeros (n, N, T);
%! for k = 1:n
%!   c2r(k,:,1) = 2 * randg ((nu0 - k + 1) / 2, 1, N);
%!   c2r(k,:,2:T) = 2 * randg ((nu - k + 1) / 2, 1, N, T - 1);
%! end
%! cs.params = params;
%! cs.p_sm0 = repmat (Sbar, [1 1 T]);
%! cs.yt = randn (T, n);
%! cs.xt = ones (T, 1);
%! cs.v = {c2r, randn(n*(n-1)/2, N, T), rand(N, T), rand(T, 1)};

%!test
%! % A valid call returns exactly what the plug-in returns.
%! p = cs.params;
%! [a1, a2, a3] = ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, p, cs.v{:});
%! [b1, b2, b3] = pgibbs_ruvo_fast7e_mex (cs.p_sm0, cs.yt, cs.xt, p.nu, p.A, p.C, p.mu, ...
%!                                       p.PHI, p.B, p.V0inv, cs.v{:});
%! assert (isequal (a1, b1) && isequal (a2, b2) && isequal (a3, b3));
%! assert (size (a1), [2 2 12]);
%! % Extra columns of pg_uu and elements of pg_uu0 are accepted and ignored.
%! w = cs.v; w{3}(:, end+1) = 0.5; w{4}(end+1) = 0.5;
%! assert (isequal (ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, p, w{:}), a1));

%!test
%! % A table of realistic mistakes: each is refused before the plug-in runs,
%! % with our identifier and a message naming the argument.
%! c = cs; p = c.params;
%! bad = {};
%! v = c.v; v{3} = v{3}.';
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, p, v, 'ariw:badShape', ...
%!   'pg_uu must have at least N = 20 rows and T = 12 columns; it is 12-by-20'};
%! y = c.yt; y([5 6], 2) = NaN;
%! bad(end+1,:) = {c.p_sm0, y, c.xt, p, c.v, 'ariw:missingData', ...
%!   'yt has NaN in rows 5, 6: missing observations are not supported'};
%! y = c.yt; y(3, 1) = Inf;
%! bad(end+1,:) = {c.p_sm0, y, c.xt, p, c.v, 'ariw:notFinite', 'yt must be finite; yt(3,1) is Inf'};
%! q = p; q.V0inv = [1 2; 2 1];
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, q, c.v, 'ariw:notPosDef', 'V0inv is not positive definite'};
%! s = c.p_sm0; s(:,:,7) = [1 0; 0 -1];
%! bad(end+1,:) = {s, c.yt, c.xt, p, c.v, 'ariw:notPosDef', 'p_sm0(:,:,7) is not positive definite'};
%! s = c.p_sm0; s(:,:,1) = chol (s(:,:,1));
%! bad(end+1,:) = {s, c.yt, c.xt, p, c.v, 'ariw:notSymmetric', 'p_sm0(:,:,1) is not symmetric'};
%! bad(end+1,:) = {c.p_sm0(:,:,1:11), c.yt, c.xt, p, c.v, 'ariw:badShape', ...
%!   'p_sm0 must be n-by-n-by-T = 2-by-2-by-12; it is 2-by-2-by-11'};
%! q = p; q.nu = 3;
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, q, c.v, 'ariw:badValue', 'nu = 3 must exceed n + 1 = 3'};
%! q = rmfield (p, 'V0inv');
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, q, c.v, 'ariw:missingField', 'params has no field V0inv'};
%! q = p; q.A = eye (3);
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, q, c.v, 'ariw:badShape', 'A must be n-by-n = 2-by-2; it is 3-by-3'};
%! q = p; q.mu = q.mu.';
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, q, c.v, 'ariw:badShape', 'mu must be n-by-1 = 2-by-1; it is 1-by-2'};
%! q = p; q.PHI = [q.PHI q.PHI];
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, q, c.v, 'ariw:badShape', 'PHI must be n-by-p = 2-by-1; it is 2-by-2'};
%! q = p; q.C = -q.C;
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, q, c.v, 'ariw:notPosDef', 'C is not positive definite'};
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt(2:end,:), p, c.v, 'ariw:badShape', ...
%!   'xt must be T-by-p = 12-by-1; it is 11-by-1'};
%! bad(end+1,:) = {c.p_sm0, single(c.yt), c.xt, p, c.v, 'ariw:badType', ...
%!   'yt must be a real double array; it is of class single'};
%! v = c.v; v{1}(2, 5, 3) = -1;
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, p, v, 'ariw:badValue', ...
%!   'pg_c2r must hold chi-square variates (not negative); pg_c2r(2,5,3) is -1'};
%! v = c.v; v{1} = v{1}(:,:,1:11);
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, p, v, 'ariw:badShape', ...
%!   'pg_c2r must be n-by-N-by-T = 2-by-20-by-12; it is 2-by-20-by-11'};
%! v = c.v; v{2} = randn (2, 20, 12);
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, p, v, 'ariw:badShape', ...
%!   'pg_snr must have exactly n(n-1)/2 = 1 rows, at least N = 20 columns and at least T = 12 slices; it is 2-by-20-by-12'};
%! v = c.v; v{3}(4, 6) = 1;
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, p, v, 'ariw:badValue', ...
%!   'pg_uu must hold uniform variates in [0, 1); pg_uu(4,6) is 1'};
%! v = c.v; v{4} = v{4}(1:11);
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, p, v, 'ariw:badShape', ...
%!   'pg_uu0 must be a matrix of at least T = 12 elements; it is 11-by-1'};
%! v = c.v; v{4}(12) = NaN;
%! bad(end+1,:) = {c.p_sm0, c.yt, c.xt, p, v, 'ariw:notFinite', 'pg_uu0 must be finite; pg_uu0(12) is NaN'};
%! for k = 1:rows (bad)
%!   try
%!     ariw_pg_update (bad{k,1:4}, bad{k,5}{:});
%!     error ('test:noError', 'case %d (%s) was accepted', k, bad{k,7});
%!   catch err
%!     assert (err.identifier, bad{k,6}, sprintf ('case %d', k));
%!     assert (err.message, ['ariw_pg_update: ' bad{k,7}]);
%!   end
%! end

%!test
%! % With N, the variates come from ariw_pg_variates with params.nu and
%! % params.nu0, drawn from the current generator states.
%! p = cs.params;
%! rand ('state', 1); randn ('state', 2); randg ('state', 3);
%! [a1, a2, a3] = ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, p, 15);
%! rand ('state', 1); randn ('state', 2); randg ('state', 3);
%! [c2r, snr, uu, uu0] = ariw_pg_variates (2, 15, 12, p.nu, p.nu0);
%! [b1, b2, b3] = pgibbs_ruvo_fast7e_mex (cs.p_sm0, cs.yt, cs.xt, p.nu, p.A, p.C, p.mu, ...
%!                                       p.PHI, p.B, p.V0inv, c2r, snr, uu, uu0);
%! assert (isequal (a1, b1) && isequal (a2, b2) && isequal (a3, b3));
%! assert (size (a3), [12 1]);

%!test
%! % Variates drawn with another nu than the call's are refused.
%! p = cs.params;
%! randg ('state', 4); randn ('state', 4); rand ('state', 4);
%! [c2r, snr, uu, uu0] = ariw_pg_variates (2, 20, 12, p.nu + 5, p.nu0);
%! try
%!   ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, p, c2r, snr, uu, uu0);
%!   error ('test:noError', 'accepted');
%! catch err
%!   assert (err.identifier, 'ariw:badValue');
%!   assert (! isempty (regexp (err.message, ['pg_c2r\(:,2:N,2:T\) row 1 has mean 1[34]\.[0-9]*; chi-square ' ...
%!     'variates with nu - k \+ 1 = 9 degrees of freedom have mean 9 .*were they drawn with another nu\?'], 'once')), ...
%!     err.message);
%! end
%! % ... and so are those whose first slice has another nu0 (N = 80 particles).
%! [c2r, snr, uu, uu0] = ariw_pg_variates (2, 80, 12, p.nu, p.nu0 + 6);
%! assert (ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, setfield (p, 'nu0', p.nu0 + 6), c2r, snr, uu, uu0), ...
%!         pgibbs_ruvo_fast7e_mex (cs.p_sm0, cs.yt, cs.xt, p.nu, p.A, p.C, p.mu, p.PHI, p.B, p.V0inv, ...
%!                                 c2r, snr, uu, uu0));
%! fail ('ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, p, c2r, snr, uu, uu0)', 'were they drawn with another nu0');

%!error <params has no field nu0> ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, rmfield (cs.params, 'nu0'), 20)
%!error <nu0 = 1 must exceed n - 1 = 1> ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, setfield (cs.params, 'nu0', 1), 20)
%!error <N must be a whole number> ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, cs.params, 2.5)
%!test
%! % A wrong number of arguments shows the two forms of the call.
%! try
%!   ariw_pg_update (cs.p_sm0, cs.yt, cs.xt, cs.params);
%!   error ('test:noError', 'accepted');
%! catch err
%!   assert (err.identifier, 'Octave:invalid-fun-call');
%!   lines = strsplit (err.message, "\n");
%!   assert (lines{1}, 'Invalid call to ariw_pg_update. Usage:');
%!   assert (strtrim (lines(2:end)), {'[p_sm, p_sminv, p_neff] = ariw_pg_update (p_sm0, yt, xt, params, N)', ...
%!     '[p_sm, p_sminv, p_neff] = ariw_pg_update (p_sm0, yt, xt, params, pg_c2r, pg_snr, pg_uu, pg_uu0)'});
%! end
