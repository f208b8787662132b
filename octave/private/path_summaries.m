% s = path_summaries (chains, n, T, q)
% s = path_summaries (chains, n, T, q, block_doubles)
% The path's summaries over the kept draws of all chains (a cell array of
% run_chain results, each with paths n-by-n-by-T-by-D): sigma_mean, the
% elementwise quantiles q of Sigma_t (sigma_quantiles) and of the
% correlations (corr_quantiles), the log-variances lv (n-by-T-by-draws, the
% chains one after another), their mean and quantiles, and sigma_T. The
% chains' paths are read a block of times at a time, so that no copy of all
% of them is made: a long run's paths can take gigabytes, and each summary
% of the whole array would copy it once more. Each summary is the same
% computation on the same vectors as over the whole array, so the values
% are the same. block_doubles (default 2^23, 64 MB) caps a block's size.
function s = path_summaries (chains, n, T, q, block_doubles)
  if (nargin < 5)
    block_doubles = 2^23;
  end
  K = sum (cellfun (@(c) size (c.paths, 4), chains));
  nq = numel (q);
  s.sigma_mean = zeros (n, n, T);
  s.sigma_quantiles = zeros (n, n, T, nq);
  s.corr_quantiles = zeros (n, n, T, nq);
  s.lv = zeros (n, T, K);
  step = max (1, floor (block_doubles / max (1, n * n * K)));
  for t0 = 1:step:T
    ts = t0:min (T, t0 + step - 1);
    parts = cellfun (@(c) c.paths(:, :, ts, :), chains, 'UniformOutput', false);
    block = cat (4, parts{:});
    parts = [];
    s.sigma_mean(:, :, ts) = mean (block, 4);
    s.sigma_quantiles(:, :, ts, :) = quantile (block, q, 4);
    sd = zeros (n, numel (ts), K);
    for i = 1:n
      sd(i,:,:) = sqrt (block(i,i,:,:));
    end
    block = block ./ (reshape (sd, n, 1, numel (ts), []) .* reshape (sd, 1, n, numel (ts), []));
    s.corr_quantiles(:, :, ts, :) = quantile (block, q, 4);
    block = [];
    s.lv(:, ts, :) = 2 * log (sd);
  end
  s.logvar_mean = mean (s.lv, 3);
  s.logvar_quantiles = quantile (s.lv, q, 3);
  last = cellfun (@(c) reshape (c.paths(:, :, T, :), n, n, []), chains, 'UniformOutput', false);
  s.sigma_T = cat (3, last{:});
end

%!test
%! % blocks of one time, of two, and the whole path at once give the
%! % values of the summaries over all paths at once, to the bit
%! n = 2; T = 5; q = [0.05 0.5 0.95];
%! randn ('state', 3);
%! chains = cell (1, 3);
%! for c = 1:3
%!   P = zeros (n, n, T, 4 + c);
%!   for k = 1:numel (P(1,1,1,:))
%!     for t = 1:T
%!       R = randn (n, n + 2); P(:,:,t,k) = R * R';
%!     end
%!   end
%!   chains{c} = struct ('paths', P);
%! end
%! paths = cat (4, chains{1}.paths, chains{2}.paths, chains{3}.paths);
%! sd = zeros (n, T, size (paths, 4));
%! for i = 1:n
%!   sd(i,:,:) = sqrt (paths(i,i,:,:));
%! end
%! corr = paths ./ (reshape (sd, n, 1, T, []) .* reshape (sd, 1, n, T, []));
%! lv = 2 * log (sd);
%! for cap = [1, 2 * n * n * size(paths, 4), 1e9]
%!   s = path_summaries (chains, n, T, q, cap);
%!   assert (s.sigma_mean, mean (paths, 4));
%!   assert (s.sigma_quantiles, quantile (paths, q, 4));
%!   assert (s.corr_quantiles, quantile (corr, q, 4));
%!   assert (s.lv, lv);
%!   assert (s.logvar_mean, mean (lv, 3));
%!   assert (s.logvar_quantiles, quantile (lv, q, 3));
%!   assert (s.sigma_T, reshape (paths(:,:,T,:), n, n, []));
%! end
