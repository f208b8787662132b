% DRAWS_SHORT  Whether the finished chains of a draws 'auto' run fall short
% of its rule (draws_auto_rule): some scalar parameter with bulk ESS below
% rule.ess or split R-hat above rule.rhat over all chains. why names the
% worst of them in words (empty when none falls short); a quantity that
% is constant over all draws (NaN) does not count.
%
%   [short, why] = draws_short (chains, rule)
function [short, why] = draws_short (chains, rule)
  D = size (chains{1}.draws, 1); C = numel (chains);
  draws = cellfun (@(c) c.draws(:), chains(:), 'UniformOutput', false);
  [theta, symbols] = param_pack (vertcat (draws{:}));
  [rhat, ess] = ariw_rhat_ess (reshape (theta, D, C, []));
  low = ess < rule.ess; high = rhat > rule.rhat;
  short = any (low) || any (high);
  parts = {};
  if (any (low))
    [~, q] = min (ess);
    parts{end+1} = sprintf ('bulk ESS %.0f < %d for %s', ess(q), rule.ess, symbols{q});
  end
  if (any (high))
    [~, q] = max (rhat);
    parts{end+1} = sprintf ('R-hat %.3f > %.2f for %s', rhat(q), rule.rhat, symbols{q});
  end
  why = strjoin (parts, ', ');
end
