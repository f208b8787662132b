% ARIW_PLOT_TRACE  Trace plots of the scalar parameters of a fit, one line per chain.
%
%   h = ariw_plot_trace (fit)
%   h = ariw_plot_trace (fit, name, value, ...)
%
%   One panel per parameter: its kept draws against the draw number, one
%   coloured line per chain (the figure's title names the colours), titled
%   with the parameter's name, its split R-hat and bulk ESS. Chains that agree overlap; a chain that wanders off
%   or drifts shows here before R-hat says so.
%
%   Inputs:
%     fit   the result of ariw_estimate
%   Options (name, value):
%     'params'  cellstr of parameters to plot, by their names in the fit
%               (fit.param_names: 'A: inflation', 'inflation <- q2') or
%               their symbols (fit.param_symbols: 'A(1,1)', 'PHI(1,5)');
%               default the transition parameters A(i,i), C(i,i) and nu
%     'file'    write the figure to this file in the format its extension names
%               (.png, .pdf, .svg; the figure stays invisible); works headless
%     'title'   title of the figure (default: trace plots and the run's size)
%   Output: h, the figure's handle.
%
%   Errors: ariw:badType (not a fit), ariw:badOption (unknown option),
%   ariw:badValue (unknown parameter name, missing folder, a file extension
%   other than .png, .pdf, .svg).
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     Y = ariw_simulate (p, 80, 1);
%     fit = ariw_estimate (Y, 'draws', 50, 'burnin', 50, 'chains', 2, 'particles', 30, 'quiet', true);
%     ariw_plot_trace (fit, 'file', 'trace.pdf');
%     ariw_plot_trace (fit, 'params', {'nu', 'B(1,1)', 'y1 <- y2 (lag 1)'});
%
%   See also ariw_estimate, ariw_summary, ariw_rhat_ess.
function h = ariw_plot_trace (fit, varargin)
  me = 'ariw_plot_trace';
  if (nargin < 1)
    usage_error (me);
  end
  if (~isstruct (fit) || ~all (isfield (fit, {'param_draws', 'param_names', 'chain', 'rhat', 'ess_bulk'})))
    input_error (me, 'badType', 'fit must be the result of ariw_estimate');
  end
  names = fit.param_names(:).';
  symbols = names;                 % short names: mu(1), PHI(1,2), A(1,1), ...
  if (isfield (fit, 'param_symbols'))
    symbols = fit.param_symbols(:).';
  end
  pick = ~cellfun (@isempty, regexp (symbols, '^(A\((\d+),\2\)|C\((\d+),\3\)|nu)$'));
  opt = struct ('params', {names(pick)}, 'file', '', 'title', '');
  opt = read_options (me, opt, varargin);
  if (ischar (opt.params))
    opt.params = {opt.params};
  end
  ok = false; idx = [];
  if (iscellstr (opt.params))
    [ok, idx] = ismember (opt.params, names);
    [ok2, idx2] = ismember (opt.params, symbols);
    idx(~ok) = idx2(~ok);
    ok = ok | ok2;
  end
  if (~all (ok) || isempty (idx))
    input_error (me, 'badValue', 'params must name parameters of the fit (%s)', strjoin (names, ', '));
  end
  chains = unique (fit.chain(:)).';
  colours = lines (numel (chains));
  heading = opt.title;
  if (isempty (heading))
    % the chains' colours are named in the title: a legend would cover a panel
    known = {'blue', 'orange', 'yellow', 'purple', 'green', 'light blue', 'dark red'};
    which = known(mod (0:numel (chains) - 1, numel (known)) + 1);
    heading = sprintf ('Trace plots: %d chains x %d draws (chain %s)', numel (chains), ...
                       sum (fit.chain == chains(1)), strjoin (arrayfun (@(c) sprintf ('%d %s', chains(c), ...
                       which{c}), 1:numel (chains), 'UniformOutput', false), ', '));
  end
  h = plot_figure (opt.file, me);
  np = numel (idx);
  cols = min (np, 3);
  ax = plot_panels (h, ceil (np / cols), cols, heading);
  for k = 1:np
    a = ax(k);
    hold (a, 'on');
    for c = 1:numel (chains)
      v = fit.param_draws(fit.chain == chains(c), idx(k));
      plot (a, 1:numel (v), v, 'color', colours(c,:), 'linewidth', 0.8);
    end
    hold (a, 'off');
    title (a, sprintf ('%s   R-hat %.3f  ESS %.0f', names{idx(k)}, fit.rhat(idx(k)), fit.ess_bulk(idx(k))));
    if (k + cols > np)             % bottom panel of its column
      xlabel (a, 'kept draw');
    end
    grid (a, 'on');
  end
  for k = np+1:numel (ax)
    set (ax(k), 'visible', 'off');
  end
  plot_finish (h, opt.file, me);
end

%!test
%! fit = struct ('param_names', {{'A(1,1)'; 'C(1,1)'; 'nu'; 'mu(1)'}}, 'param_draws', rand (20, 4), ...
%!               'chain', kron ((1:2)', ones (10, 1)), 'rhat', ones (4, 1), 'ess_bulk', 20 * ones (4, 1));
%! f = [tempname() '.png'];
%! h = ariw_plot_trace (fit, 'file', f);
%! assert (exist (f, 'file') == 2);
%! info = dir (f); assert (info.bytes > 1000);
%! ## the default panels are the transition parameters; each chain is a line
%! ax = findobj (h, 'type', 'axes');
%! t = arrayfun (@(a) get (get (a, 'title'), 'string'), ax, 'UniformOutput', false);
%! t = regexprep (t(~cellfun (@isempty, t)), ' .*', '');
%! assert (sort (t(:)), sort ({'A(1,1)'; 'C(1,1)'; 'nu'}));
%! close (h); unlink (f);
%! h = ariw_plot_trace (fit, 'params', {'mu(1)'});
%! lines_ = findobj (h, 'type', 'line');
%! n10 = arrayfun (@(l) numel (get (l, 'xdata')) == 10, lines_);
%! assert (sum (n10), 2);    # one trace of 10 draws per chain
%! close (h);
%! ## a fit's readable names, its symbols selecting the default and by name;
%! ## the file's extension chooses the format
%! fit.param_symbols = fit.param_names;
%! fit.param_names = {'A: gdp'; 'C: gdp'; 'nu'; 'gdp <- constant'};
%! f = [tempname() '.svg'];
%! h = ariw_plot_trace (fit, 'file', f, 'params', {'gdp <- constant', 'A(1,1)'});
%! t = arrayfun (@(a) get (get (a, 'title'), 'string'), findobj (h, 'type', 'axes'), 'UniformOutput', false);
%! assert (sort (regexprep (t(! cellfun (@isempty, t)), '   R-hat.*', '')), {'A: gdp'; 'gdp <- constant'});
%! fid = fopen (f); head = fread (fid, 300, 'char=>char')'; fclose (fid);
%! assert (! isempty (strfind (head, '<svg')));
%! close (h); unlink (f);
%! h = ariw_plot_trace (fit);
%! t = arrayfun (@(a) get (get (a, 'title'), 'string'), findobj (h, 'type', 'axes'), 'UniformOutput', false);
%! assert (sort (regexprep (t(! cellfun (@isempty, t)), '   R-hat.*', '')), {'A: gdp'; 'C: gdp'; 'nu'});
%! close (h);
%!error <params must name parameters> ariw_plot_trace (struct ('param_names', {{'nu'}}, 'param_draws', 1, 'chain', 1, 'rhat', 1, 'ess_bulk', 1), 'params', {'x'})
%!error <fit must be the result of ariw_estimate> ariw_plot_trace (struct ('a', 1))
%!error <extension names the format> ariw_plot_trace (struct ('param_names', {{'nu'}}, 'param_draws', 1, 'chain', 1, 'rhat', 1, 'ess_bulk', 1), 'file', 'x.jpg')
