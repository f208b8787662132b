## Times each plug-in against its Octave oracle of tests/ on the same inputs,
## in one run, and prints the ratios:
##   sampler    pgibbs_ruvo_fast7e_mex, n = 3, N = 100, T = 40 (pgibbs_oracle)
##   generator  gen_Inuwishinv, n = 3, 80,000 slices (the plain-Octave twin below)
##   response   condi_exp_logdiag2017withUNC, n = 3, p = 2, K = 1000,
##              nlength = 20 (condi_exp_oracle)
## the growth of a sampler call from N = 1000 to 10000 at T = 4, and the
## resident memory a sampler call at n = 3, N = 1000, T = 500 adds.
## With $ARIW_BASELINE_PLUGINS naming the plug-in folder of another build
## (bench/run.sh builds the earlier commit there), its plug-ins are timed
## beside these in the same run.
##
##   octave-cli --no-gui --norc --quiet bench/time_plugins.m
##
## The plug-ins come from build/plugins beside this folder, or from
## $ARIW_PLUGIN_ROOT when that is set. Output: one line per plug-in and
## build, "name build seconds oracle-seconds ratio max-rel-diff", then the
## memory lines; bench/run.sh turns them into docs/performance.md.
1;

here = fileparts (mfilename ("fullpath"));
addpath (fullfile (here, "..", "examples", "lib"));           # best_time
addpath (fullfile (here, "..", "octave"));                    # ariw_iw_variates
addpath (fullfile (here, "..", "tests", "sampler"));          # pg_case, pgibbs_oracle
addpath (fullfile (here, "..", "tests", "response"));         # resp_case, condi_exp_oracle
root = getenv ("ARIW_PLUGIN_ROOT");
if (isempty (root))
  root = fullfile (here, "..", "build", "plugins");
endif
base = getenv ("ARIW_BASELINE_PLUGINS");

## The plain-Octave twin of gen_Inuwishinv: for every slice the Bartlett
## factor a, then inv(a'*a).
function W = octave_Inuwishinv (c2r, snr)
  [n, T, S] = size (c2r);
  upper = find (triu (true (n), 1));
  W = zeros (n, n, T, S);
  for i = 1:S
    for j = 1:T
      a = diag (sqrt (c2r(:,j,i)));
      a(upper) = snr(:,j,i);
      W(:,:,j,i) = inv (a' * a);
    endfor
  endfor
endfunction

## The entry of a deliverable under a name of its own (two builds of one
## entry cannot share a name in one Octave session).
function f = load_as (folder, entry, name, dir)
  copyfile (fullfile (folder, [entry ".mex"]), fullfile (dir, [name ".mex"]));
  ## The plug-ins' run path looks for the shared BLAS library beside them.
  ## (One process loads one libariw_blas.so, whichever build asks first.)
  blas = fullfile (folder, "..", "libariw_blas.so");
  if (exist (blas, "file") && ! exist (fullfile (dir, "libariw_blas.so"), "file"))
    copyfile (blas, dir);
  endif
  f = str2func (name);
endfunction

## Resident memory in kB: the current value, and the peak since the last
## reset (writing 5 to clear_refs resets the peak).
function kb = vm (field)
  s = fileread ("/proc/self/status");
  kb = sscanf (regexp (s, [field ":\\s*(\\d+)"], "tokens"){1}{1}, "%d");
endfunction
function reset_peak ()
  fid = fopen ("/proc/self/clear_refs", "w");
  if (fid >= 0)
    fputs (fid, "5");
    fclose (fid);
  endif
endfunction

dir = tempname ();
mkdir (dir);
addpath (dir);
builds = {"current", root};
if (! isempty (base))
  builds(end+1,:) = {"baseline", base};
endif
entries = {"pg_sampler", "pgibbs_ruvo_fast7e_mex"; "iw_innovations", "gen_Inuwishinv"; ...
           "logvol_response", "condi_exp_logdiag2017withUNC"};
f = cell (rows (builds), rows (entries));
for b = 1:rows (builds)
  for e = 1:rows (entries)
    f{b,e} = load_as (fullfile (builds{b,2}, entries{e,1}), entries{e,2}, sprintf ("%s_%s", entries{e,2}, builds{b,1}), dir);
  endfor
endfor

rel = @(x, y) max (abs (x(:) - y(:))) / max (abs (y(:)));

## Sampler.
a = pg_case (3, 100, 40, 11);
t_or = best_time (@() pgibbs_oracle (a{:}), 3);
[o1, o2, o3] = pgibbs_oracle (a{:});
for b = 1:rows (builds)
  t = best_time (@() f{b,1} (a{:}), 50);
  [p1, p2, p3] = f{b,1} (a{:});
  printf ("sampler %s %.6g %.6g %.4g %.3g\n", builds{b,1}, t, t_or, t_or / t, max ([rel(p1, o1), rel(p2, o2), rel(p3, o3)]));
endfor

## Growth in N at T = 4: time(N = 10000) / time(N = 1000).
a1 = pg_case (3, 1000, 4, 13);
a2 = pg_case (3, 10000, 4, 14);
for b = 1:rows (builds)
  t1 = best_time (@() f{b,1} (a1{:}), 20);
  t2 = best_time (@() f{b,1} (a2{:}), 5);
  printf ("scaling %s %.6g %.6g %.4g\n", builds{b,1}, t1, t2, t2 / t1);
endfor
clear a1 a2;

## Generator.
[c2r, snr] = ariw_iw_variates (3, 8, 1000, 80);
t_or = best_time (@() octave_Inuwishinv (c2r, snr), 1);
V = octave_Inuwishinv (c2r, snr);
for b = 1:rows (builds)
  t = best_time (@() f{b,2} (c2r, snr), 5);
  printf ("generator %s %.6g %.6g %.4g %.3g\n", builds{b,1}, t, t_or, t_or / t, rel (f{b,2} (c2r, snr), V));
endfor
clear c2r snr V;

## Response.
a = resp_case (3, 2, 1000, 20, 5);
t_or = best_time (@() condi_exp_oracle (a{:}), 2);
o = cell (1, 4);
[o{:}] = condi_exp_oracle (a{:});
for b = 1:rows (builds)
  t = best_time (@() f{b,3} (a{:}), 10);
  r = cell (1, 4);
  [r{:}] = f{b,3} (a{:});
  printf ("response %s %.6g %.6g %.4g %.3g\n", builds{b,1}, t, t_or, t_or / t, max (cellfun (rel, r, o)));
endfor

## Memory: the peak resident memory a sampler call adds, against the
## 2*n^2*N*T doubles it keeps plus its outputs.
n = 3; N = 1000; T = 500;
a = pg_case (n, N, T, 12);
floor_kb = (2 * n^2 * N * T + 2 * n^2 * T + T) * 8 / 1024;
for b = 1:rows (builds)
  clear p1 p2 p3;
  reset_peak ();
  before = vm ("VmRSS");
  [p1, p2, p3] = f{b,1} (a{:});
  added = vm ("VmHWM") - before;
  printf ("memory %s %d %d %.4g\n", builds{b,1}, added, round (floor_kb), added / floor_kb);
endfor

clear f;
for b = 1:rows (builds)
  for e = 1:rows (entries)
    clear (sprintf ("%s_%s", entries{e,2}, builds{b,1}));
  endfor
endfor
rmpath (dir);
confirm_recursive_rmdir (false);
rmdir (dir, "s");
