% ESTIMATE_OPTIONS  The options of ariw_estimate (name, value pairs in
% args) over their defaults, each checked, and the chains this call runs
% (all of them, or the sorted chain_ids). draws 'auto' (the default) sets
% o.draws to the first stage of its run length and o.draws_auto to its rule
% (draws_short and ariw_estimate); a number sets o.draws_auto to [] (exactly that many).
%
%   [o, chain_ids] = estimate_options (fname, args)
function [o, chain_ids] = estimate_options (fname, args)
  o = struct ('lags', 1, 'exogenous', [], 'particles', [], 'draws', 'auto', 'burnin', 500, ...
              'thin', 1, 'chains', 4, 'seed', 1, 'checkpoint', '', 'checkpoint_every', 100, ...
              'max_sweeps', Inf, 'quiet', false, 'parallel', true, 'workers', [], ...
              'prior', struct (), 'names', {{}}, 'dates', [], 'keep_paths', false, ...
              'chain_ids', [], 'chain_file', '', 'sampler', 'nuts', 'steps', 3, 'path_steps', 10, ...
              'innovation_steps', 10, 'max_depth', 10, 'adapt_delta', 0.8, ...
              'coefficients', [], 'metric', 'diag');
  o.exogenous_names = {};
  o = read_options (fname, o, args);
  whole = @(v, lo) isnumeric (v) && isscalar (v) && isreal (v) && v == fix (v) && v >= lo;
  if (isempty (o.particles))
    o.particles = 50;
    if (ischar (o.sampler) && strcmp (o.sampler, 'pg'))
      o.particles = 100;
    end
  end
  % 'auto' needs every chain in this call (the rule compares chains) and a
  % run that can be continued ('pg' cannot): elsewhere it is its first stage.
  o.draws_auto = [];
  if (ischar (o.draws) && strcmp (o.draws, 'auto'))
    rule = draws_auto_rule ();
    o.draws = rule.first;
    if (isempty (o.chain_ids) && ~(ischar (o.sampler) && strcmp (o.sampler, 'pg')))
      o.draws_auto = rule;
    end
  elseif (~(isnumeric (o.draws) && isscalar (o.draws) && isreal (o.draws) && o.draws == fix (o.draws) ...
            && o.draws >= 1))
    input_error (fname, 'badValue', 'draws must be a whole number >= 1 or ''auto''');
  end
  for f = {'lags', 0; 'particles', 1; 'burnin', 0; 'thin', 1; 'chains', 1; 'checkpoint_every', 1; ...
           'steps', 1; 'path_steps', 0; 'innovation_steps', 0}'
    if (~whole (o.(f{1}), f{2}))
      input_error (fname, 'badValue', '%s must be a whole number >= %d', f{1}, f{2});
    end
  end
  if (~(isnumeric (o.max_sweeps) && isscalar (o.max_sweeps) && o.max_sweeps >= 1))
    input_error (fname, 'badValue', 'max_sweeps must be a number >= 1');
  end
  if (isfinite (o.max_sweeps) && isempty (o.checkpoint))
    input_error (fname, 'badValue', 'max_sweeps needs a checkpoint to continue from');
  end
  if (~ischar (o.sampler) || ~any (strcmp (o.sampler, {'pmmh', 'gibbs', 'nuts', 'pg'})))
    input_error (fname, 'badValue', 'sampler must be ''pmmh'', ''gibbs'', ''nuts'' or ''pg''');
  end
  if (~(whole (o.max_depth, 1) && o.max_depth <= 20))
    input_error (fname, 'badValue', 'max_depth must be a whole number in 1..20');
  end
  if (~(isnumeric (o.adapt_delta) && isscalar (o.adapt_delta) && isreal (o.adapt_delta) ...
        && o.adapt_delta > 0 && o.adapt_delta < 1))
    input_error (fname, 'badValue', 'adapt_delta must be a number in (0, 1)');
  end
  % nuts moves the coefficients inside its trajectory unless told
  % otherwise: on the demo data that crosses the ridge between the
  % coefficients and the path's level which the Gibbs step crosses slowly.
  if (isempty (o.coefficients))
    o.coefficients = 'gibbs';
    if (ischar (o.sampler) && strcmp (o.sampler, 'nuts'))
      o.coefficients = 'joint';
    end
  end
  if (~ischar (o.coefficients) || ~any (strcmp (o.coefficients, {'gibbs', 'joint'})))
    input_error (fname, 'badValue', 'coefficients must be ''gibbs'' or ''joint''');
  end
  if (strcmp (o.coefficients, 'joint') && ~strcmp (o.sampler, 'nuts'))
    input_error (fname, 'badValue', 'coefficients ''joint'' needs sampler ''nuts''');
  end
  if (~ischar (o.metric) || ~any (strcmp (o.metric, {'diag', 'dense'})))
    input_error (fname, 'badValue', 'metric must be ''diag'' or ''dense''');
  end
  if (strcmp (o.metric, 'dense') && ~strcmp (o.sampler, 'nuts'))
    input_error (fname, 'badValue', 'metric ''dense'' needs sampler ''nuts''');
  end
  seed_check (fname, o.seed);
  o.seed = double (o.seed(:)');
  if (~ischar (o.checkpoint))
    input_error (fname, 'badType', 'checkpoint must be a file prefix (text)');
  end
  chain_ids = 1:o.chains;
  if (~isempty (o.chain_ids))
    ids = o.chain_ids;
    if (~(isnumeric (ids) && isreal (ids) && isvector (ids) && all (ids == fix (ids)) ...
          && all (ids >= 1 & ids <= o.chains) && numel (unique (ids)) == numel (ids)))
      input_error (fname, 'badValue', 'chain_ids must be distinct whole numbers in 1..chains = 1..%d', o.chains);
    end
    chain_ids = sort (double (ids(:)'));
    if (isempty (o.chain_file))
      o.chain_file = sprintf ('chains%s.mat', sprintf ('_%d', chain_ids));
    end
  end
  if (~ischar (o.chain_file))
    input_error (fname, 'badType', 'chain_file must be a file name (text)');
  end
  if (~isstruct (o.prior))
    input_error (fname, 'badType', 'prior must be a struct of prior settings');
  end
end
