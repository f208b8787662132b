## ariw_soak (ENTRY, CALLS, RELOADS, REALISTIC)
## Soak of one entry (1: generator, 2: sampler, 3: response, as in
## ariw_reliability_cases) in this Octave: CALLS calls of its first build
## cycling through its valid calls (ranges and diagonal matrices among them)
## and its failing calls, then RELOADS times `clear` (the plug-in is unloaded)
## and a valid call of each build. Fails (exit status 1) when a call does not
## end as expected, a valid result differs from the first of its kind, or
## the resident memory grows by 2 MB or more after the warm-up (the first
## tenth of the calls) or over the reloads. REALISTIC true uses valid calls
## of realistic sizes instead of small ones (for soaks outside CI).
## ARIW_PLUGIN_ROOT names the plug-ins' folder.
function ariw_soak (entry, calls, reloads, realistic)
  if (nargin < 4)
    realistic = false;
  endif
  root = getenv ("ARIW_PLUGIN_ROOT");
  E = ariw_reliability_cases ()(entry);
  if (realistic)
    E.valid = realistic_calls (entry);
  endif
  f = E.f;
  ## The cycle: the valid calls three times over, then the failing ones.
  nv = numel (E.valid);
  cases = [repmat(cellfun(@(v) {v, ""}, E.valid, "UniformOutput", false), 1, 3), E.failing'];
  addpath (fullfile (root, E.builds{1}));
  first = cell (1, nv);
  bad = 0;
  warm = max (1, round (calls / 10));
  for i = 1:calls
    k = mod (i - 1, numel (cases)) + 1;
    c = cases{k};
    out = cell (1, E.nout + (numel (c) > 2));   # a third cell: one output too many
    id = "";
    try
      [out{:}] = f (c{1}{:});
    catch err
      id = err.identifier;
    end_try_catch
    if (! strcmp (id, c{2}))
      bad += report ("call %d (case %d) raised '%s', not '%s'", i, k, id, c{2});
    elseif (k <= 3 * nv)
      v = mod (k - 1, nv) + 1;
      if (isempty (first{v}))
        first{v} = out;
      elseif (! isequaln (out, first{v}))
        bad += report ("call %d: valid case %d differs from its first result", i, v);
      endif
    endif
    if (i == warm)
      rss_warm = rss ();
    endif
  endfor
  grown = rss () - rss_warm;
  printf ("soak %s: %d calls (%d valid cases three times, %d failing cases, in turn); resident memory %d kB after %d calls, grew by %d kB after\n",
          E.builds{1}, calls, nv, numel (cases) - 3 * nv, rss_warm, warm, grown);
  if (grown >= 2048)
    bad += report ("resident memory grew by %d kB after the warm-up", grown);
  endif

  ## Reloads: each build in turn, unloaded and loaded again.
  before = rss ();
  for r = 1:reloads
    for b = E.builds
      addpath (fullfile (root, b{1}));
      out = cell (1, E.nout);
      [out{:}] = f (E.valid{1}{:});
      if (! isequaln (out, first{1}))
        bad += report ("reload %d of %s: the result differs", r, b{1});
      endif
      rmpath (fullfile (root, b{1}));
      clear (func2str (f));
    endfor
  endfor
  grown = rss () - before;
  printf ("soak %s: %d reloads of each of %s; resident memory grew by %d kB\n", E.builds{1}, reloads,
          strjoin (E.builds, " and "), grown);
  if (reloads > 0 && grown >= 2048)
    bad += report ("resident memory grew by %d kB over the reloads", grown);
  endif
  exit (bad > 0);
endfunction

function kb = rss ()
  kb = sscanf (regexp (fileread ("/proc/self/status"), 'VmRSS:\s*(\d+)', "tokens"){1}{1}, "%d");
endfunction

function n = report (varargin)
  printf ("FAIL: %s\n", sprintf (varargin{:}));
  n = 1;
endfunction

function V = realistic_calls (entry)
  switch (entry)
    case 1
      c2r = 2 + 6 * rand (3, 1000, 1);
      V = {{c2r, randn(3, 1000, 1)}, {1:3, zeros(0, 3)}};
    case 2
      V = {pg_case(3, 100, 100, 41), pg_case(2, 200, 50, 42)};
    case 3
      V = {resp_case(3, 2, 100, 20, 43), resp_case(2, 1, 200, 10, 44)};
  endswitch
endfunction
