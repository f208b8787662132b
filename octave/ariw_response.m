% ARIW_RESPONSE  One call of the response entry, with every input checked first.
%
%   [irfmean1, irfSIGtemp1, irflogSIGtemp1, irfvar2, nanscalar] = ...
%       ariw_response (params, nlength, shock, y0, SIG0, Inuwishinv, levelshocks)
%   [...] = ariw_response (..., 'Q', Q)
%
%   Checks the model's pieces in the user's terms, builds what the entry
%   needs besides them (sig0 = vech (SIG0), the elimination and duplication
%   matrices L and D of ariw_elimdup, Q = eye (m) unless given), then calls
%   condi_exp_logdiag2017withUNC (plug-in logvol_response) and returns
%   exactly what it returns. One call gives the path means after (or
%   without) an impulse; a response is the difference of two calls, with and
%   without the impulse, on the same innovations: ariw_irf does that.
%
%   Inputs (n series, p lags, m = n(n+1)/2, K paths):
%     params       struct with A (n x n), C (n x n, symmetric positive definite),
%                  nu (> n + 3), mu (n x 1), PHI (n x n*p: [PHI_1 ... PHI_p], the
%                  lag coefficients of the levels), B (n x n); other fields are ignored
%     nlength      number of horizons, whole, >= 1
%     shock        the shocked element of Sigma: 0 for no impulse, a position
%                  1 ... m in half-vectorised order (on and below the diagonal,
%                  column by column), or a pair [i j] meaning Sigma(i,j)
%     y0           n x max(1,p) levels before horizon 1 (column 1: base level of
%                  horizon 1, column b: lag block b), or [] for zeros; levels
%                  cancel in a response
%     SIG0         n x n symmetric positive definite starting covariance
%     Inuwishinv   n x n x K x >=nlength  IW(nu, I) innovations from gen_Inuwishinv
%                  (ariw_iw_variates (n, nu, K, nlength) draws their variates)
%     levelshocks  n x K x >=nlength      standard normal level innovations
%     'Q', Q       m x m rotation of the impulse (default eye (m): the impulse is
%                  column shock of the lower Cholesky factor of the covariance of
%                  vech(Sigma_1))
%   Outputs: those of condi_exp_logdiag2017withUNC (help condi_exp_logdiag2017withUNC).
%
%   Errors: ariw:badType, ariw:missingField, ariw:badShape, ariw:notFinite,
%   ariw:notSymmetric, ariw:notPosDef (C, SIG0), ariw:badValue ("nu = 5 must
%   exceed n + 3 = 5 ..."; nlength; shock), ariw:noPlugin; see docs/response.md.
%
%   Example:
%     n = 2; H = 8; K = 200;
%     params = struct ('A', 0.9*eye (n), 'C', 0.1*eye (n), 'nu', 12, 'mu', zeros (n, 1), ...
%                      'PHI', 0.5*eye (n), 'B', zeros (n));
%     [c2r, snr] = ariw_iw_variates (n, params.nu, K, H);
%     W = gen_Inuwishinv (c2r, snr); e = randn (n, K, H);
%     [~, ~, l1] = ariw_response (params, H, [1 1], [], eye (n), W, e);
%     [~, ~, l0] = ariw_response (params, H, 0, [], eye (n), W, e);
%     squeeze (l1(1,1,:) - l0(1,1,:))     % response of log Sigma_t(1,1)
%
%   See also condi_exp_logdiag2017withUNC, ariw_irf, ariw_elimdup, ariw_iw_variates.
function varargout = ariw_response (params, nlength, shock, y0, SIG0, Inuwishinv, levelshocks, varargin)
  me = 'ariw_response';
  if (nargin ~= 7 && nargin ~= 9)
    usage_error (me);
  end
  n = model_order (me, params);
  [A, C, nu, mu, PHI, B] = model_params (me, params, n, [], '');
  if (mod (size (PHI, 2), n) ~= 0)
    input_error (me, 'badShape', 'PHI must be n-by-n*p = %d-by-%d*p (p lags); it is %s', n, n, size_text (PHI));
  end
  p = size (PHI, 2) / n;
  if (~(nu > n + 3))
    input_error (me, 'badValue', ['nu = %g must exceed n + 3 = %d: the impulse needs the covariance ' ...
          'of vech(Sigma), finite only then'], nu, n + 3);
  end
  need_scalar (me, 'nlength', nlength, true);
  if (nlength < 1)
    input_error (me, 'badValue', 'nlength must be at least 1; it is %d', nlength);
  end
  m = n * (n + 1) / 2;
  nirf = shock_position (me, shock, n);
  if (isempty (y0))
    y0 = zeros (n, max (1, p));
  end
  need_size (me, 'y0', y0, [n max(1, p)], {'n', 'max(1,p)'}, [false true]);
  need_finite (me, 'y0', y0);
  need_size (me, 'SIG0', SIG0, [n n], {'n', 'n'});
  need_finite (me, 'SIG0', SIG0);
  need_spd (me, 'SIG0', SIG0);
  need_double (me, 'Inuwishinv', Inuwishinv);
  K = size (Inuwishinv, 3);
  need_size (me, 'Inuwishinv', Inuwishinv, [n n K nlength], {'n', 'n', 'K', 'nlength'}, ...
             [false false false true]);
  if (K < 1)
    input_error (me, 'badShape', 'Inuwishinv must hold at least one path (its third extent is K); it is %s', ...
          size_text (Inuwishinv));
  end
  need_finite (me, 'Inuwishinv', Inuwishinv(:, :, :, 1:nlength));
  need_size (me, 'levelshocks', levelshocks, [n K nlength], {'n', 'K', 'nlength'}, [false false true]);
  need_finite (me, 'levelshocks', levelshocks(:, :, 1:nlength));
  opt = read_options (me, struct ('q', eye (m)), varargin);
  Q = opt.q;
  need_size (me, 'Q', Q, [m m], {'m', 'm'});
  need_finite (me, 'Q', Q);
  [L, D] = ariw_elimdup (n);
  need_plugin (me, 'condi_exp_logdiag2017withUNC', 'logvol_response');
  varargout = cell (1, max (1, nargout));
  [varargout{:}] = condi_exp_logdiag2017withUNC (A, B, C, PHI, mu, nu, nlength, nirf, y0, SIG0, ...
                                                  L * SIG0(:), Q, L, D, Inuwishinv, levelshocks);
end

% The position in half-vectorised order of the shocked element: 0, a
% position 1 ... m, or the pair [i j] of Sigma(i,j) (either order).
function q = shock_position (me, shock, n)
  m = n * (n + 1) / 2;
  need_double (me, 'shock', shock);
  ok = all (isfinite (shock(:))) && all (shock(:) == round (shock(:)));
  if (ok && numel (shock) == 1 && shock >= 0 && shock <= m)
    q = shock;
    return;
  end
  if (ok && numel (shock) == 2 && all (shock >= 1) && all (shock <= n))
    i = max (shock); j = min (shock);
    q = (j - 1) * n - (j - 1) * (j - 2) / 2 + (i - j + 1);
    return;
  end
  input_error (me, 'badValue', ['shock must be 0 (no impulse), a position 1 ... m = %d in vech(Sigma) ' ...
        'or a pair [i j] with i, j in 1 ... n = %d; it is %s'], m, n, mat2str (shock));
end

%!shared cs
%! % A valid call: n = 2, two lags, K = 30 paths, 6 horizons.
%! randn ('state', 21); randg ('state', 22);
%! n = 2; K = 30; H = 6; nu = 9;
%! cs.params = struct ('A', [0.8 0.1; 0 0.7], 'C', [0.3 0.05; 0.05 0.2], 'nu', nu, ...
%!                     'mu', [0.1; 0.2], 'PHI', [0.4 0 0.1 0; 0.1 0.3 0 0.1], 'B', 0.2 * eye (n));
%! c2r = zeros (n, K, H);
%! for k = 1:n
%!   c2r(k,:,:) = 2 * randg ((nu - k + 1) / 2, 1, K, H);
%! end
%! W = zeros (n, n, K, H);
%! for t = 1:H
%!   for k = 1:K
%!     a = diag (sqrt (c2r(:,k,t))); a(1,2) = randn ();
%!     W(:,:,k,t) = inv (a' * a);
%!   end
%! end
%! cs.W = W;
%! cs.e = randn (n, K, H);
%! cs.y0 = [0.5 0.2; -0.1 0.3];
%! cs.SIG0 = [1 0.2; 0.2 0.6];
%! cs.H = H;

%!test
%! % A valid call returns exactly what the plug-in returns, for a position,
%! % the same element as a pair, no impulse and a given rotation.
%! p = cs.params; S = cs.SIG0;
%! L = [1 0 0 0; 0 1 0 0; 0 0 0 1]; D = [1 0 0; 0 1 0; 0 1 0; 0 0 1];
%! [Q, ~] = qr (magic (3));
%! calls = {2, [1 2], eye(3); 2, [2 1], eye(3); 0, 0, eye(3); 3, 3, Q};
%! for k = 1:rows (calls)
%!   want = cell (1, 5); got = cell (1, 5);
%!   [want{:}] = condi_exp_logdiag2017withUNC (p.A, p.B, p.C, p.PHI, p.mu, p.nu, cs.H, calls{k,1}, ...
%!                                             cs.y0, S, S([1 2 4]).', calls{k,3}, L, D, cs.W, cs.e);
%!   [got{:}] = ariw_response (p, cs.H, calls{k,2}, cs.y0, S, cs.W, cs.e, 'Q', calls{k,3});
%!   assert (isequal (got(1:4), want(1:4)), sprintf ('call %d', k));
%!   assert (isnan (got{5}));
%! end
%! % y0 = [] means zero levels.
%! a = ariw_response (p, cs.H, 1, [], S, cs.W, cs.e);
%! b = condi_exp_logdiag2017withUNC (p.A, p.B, p.C, p.PHI, p.mu, p.nu, cs.H, 1, zeros (2), S, ...
%!                                   S([1 2 4]).', eye (3), L, D, cs.W, cs.e);
%! assert (isequal (a, b));

%!test
%! % Realistic mistakes, refused with our identifier and the argument named.
%! p = cs.params; S = cs.SIG0; H = cs.H;
%! bad = {};
%! q = p; q.nu = 5;
%! bad(end+1,:) = {{q, H, 1, [], S, cs.W, cs.e}, 'ariw:badValue', ...
%!   'nu = 5 must exceed n + 3 = 5: the impulse needs the covariance of vech(Sigma), finite only then'};
%! bad(end+1,:) = {{p, H, 4, [], S, cs.W, cs.e}, 'ariw:badValue', ...
%!   'shock must be 0 (no impulse), a position 1 ... m = 3 in vech(Sigma) or a pair [i j] with i, j in 1 ... n = 2; it is 4'};
%! bad(end+1,:) = {{p, H, [1 3], [], S, cs.W, cs.e}, 'ariw:badValue', ...
%!   'shock must be 0 (no impulse), a position 1 ... m = 3 in vech(Sigma) or a pair [i j] with i, j in 1 ... n = 2; it is [1 3]'};
%! bad(end+1,:) = {{p, H + 1, 1, [], S, cs.W, cs.e}, 'ariw:badShape', ...
%!   'Inuwishinv must have exactly n = 2 rows, exactly n = 2 columns, exactly K = 30 slices and at least nlength = 7 pages; it is 2-by-2-by-30-by-6'};
%! bad(end+1,:) = {{p, H, 1, [], S, cs.W, cs.e(:, 1:29, :)}, 'ariw:badShape', ...
%!   'levelshocks must have exactly n = 2 rows, exactly K = 30 columns and at least nlength = 6 slices; it is 2-by-29-by-6'};
%! bad(end+1,:) = {{p, H, 1, [1; 2], S, cs.W, cs.e}, 'ariw:badShape', ...
%!   'y0 must have exactly n = 2 rows and at least max(1,p) = 2 columns; it is 2-by-1'};
%! bad(end+1,:) = {{p, H, 1, [], [1 2; 2 1], cs.W, cs.e}, 'ariw:notPosDef', 'SIG0 is not positive definite'};
%! bad(end+1,:) = {{p, H, 1, [], [1 0.2; 0 1], cs.W, cs.e}, 'ariw:notSymmetric', 'SIG0 is not symmetric'};
%! bad(end+1,:) = {{p, 0, 1, [], S, cs.W, cs.e}, 'ariw:badValue', 'nlength must be at least 1; it is 0'};
%! q = p; q.PHI = p.PHI(:, 1:3);
%! bad(end+1,:) = {{q, H, 1, [], S, cs.W, cs.e}, 'ariw:badShape', ...
%!   'PHI must be n-by-n*p = 2-by-2*p (p lags); it is 2-by-3'};
%! q = p; q.C = [0.3; 0.2];
%! bad(end+1,:) = {{q, H, 1, [], S, cs.W, cs.e}, 'ariw:badShape', 'C must be n-by-n = 2-by-2; it is 2-by-1'};
%! w = cs.W; w(1, 1, 3, 2) = NaN;
%! bad(end+1,:) = {{p, H, 1, [], S, w, cs.e}, 'ariw:notFinite', ...
%!   'Inuwishinv must be finite; Inuwishinv(1,1,3,2) is NaN'};
%! bad(end+1,:) = {{p, H, 1, [], S, cs.W, cs.e, 'Q', eye(2)}, 'ariw:badShape', 'Q must be m-by-m = 3-by-3; it is 2-by-2'};
%! bad(end+1,:) = {{rmfield(p, 'B'), H, 1, [], S, cs.W, cs.e}, 'ariw:missingField', 'params has no field B'};
%! bad(end+1,:) = {{setfield(p, 'A', []), H, 1, [], S, cs.W, cs.e}, 'ariw:badShape', 'A must be n-by-n with n >= 1; it is 0-by-0'};
%! for k = 1:rows (bad)
%!   try
%!     ariw_response (bad{k,1}{:});
%!     error ('test:noError', 'case %d (%s) was accepted', k, bad{k,3});
%!   catch err
%!     assert (err.identifier, bad{k,2}, sprintf ('case %d', k));
%!     assert (err.message, ['ariw_response: ' bad{k,3}]);
%!   end
%! end

%!error <Invalid call> ariw_response (cs.params, 6, 1)
