## Compares the sampler plug-in of this tree with an earlier build bit for
## bit: every output (and the error raised, if any) over random cases of
## every order 1 to 12, particle counts that are not multiples of 8 or 4 among
## them, with dense and diagonal A (a signed zero and a zero on the diagonal
## among them), data far from the path (the shifted weights) and a few
## failing calls. ARIW_PLUGIN_ROOT and ARIW_BASELINE_PLUGINS name the two
## plug-in folders; prints one line per case that differs and a summary,
## and exits with status 1 when any differs.
here = fileparts (mfilename ("fullpath"));
addpath (fullfile (here, "..", "tests", "sampler"));
addpath (fullfile (here, "..", "tests", "support"));
root = getenv ("ARIW_PLUGIN_ROOT");
base = getenv ("ARIW_BASELINE_PLUGINS");
## Each plug-in under a name of its own, in a folder of its own beside the
## shared numerical library of its build where it has one (a plug-in finds
## libariw_blas.so in its own folder, among others).
dir = tempname ();
mkdir (dir);
sides = {root, "pg_current"; base, "pg_baseline"};
for k = 1:rows (sides)
  sub = fullfile (dir, sides{k, 2});
  mkdir (sub);
  copyfile (fullfile (sides{k, 1}, "pg_sampler", "pgibbs_ruvo_fast7e_mex.mex"), fullfile (sub, [sides{k, 2} ".mex"]));
  lib = fullfile (sides{k, 1}, "libariw_blas.so");
  if (exist (lib, "file"))
    copyfile (lib, sub);
  endif
  addpath (sub);
endfor

function [out, id] = run_case (f, a)
  out = cell (1, 3);
  id = "";
  try
    [out{:}] = f (a{:});
  catch err
    id = err.identifier;
  end_try_catch
endfunction

cases = {};
seed = 0;
for n = 1:12
  for N = [1 7 13 50]
    for T = [1 2 6]
      seed++;
      a = pg_case (n, N, T, 7000 + seed);
      cases{end+1} = {sprintf("n=%d N=%d T=%d dense A", n, N, T), a};
      b = a;
      b{5} = diag (diag (a{5}));
      cases{end+1} = {sprintf("n=%d N=%d T=%d diagonal A", n, N, T), b};
    endfor
  endfor
  a = pg_case (n, 21, 5, 9000 + n);
  b = a;
  b{5} = diag (diag (a{5}));
  b{5}(1, 1) = 0;                 # a zero on the diagonal
  if (n > 1)
    b{5}(2, 1) = -0;              # a signed zero off it
  endif
  cases{end+1} = {sprintf("n=%d diagonal A with zeros", n), b};
  b = a;
  b{2} = b{2} + 60;               # data far from every particle: shifted weights
  cases{end+1} = {sprintf("n=%d data far away", n), b};
  b{5} = diag (diag (a{5}));
  cases{end+1} = {sprintf("n=%d data far away, diagonal A", n), b};
endfor
a = pg_case (10, 23, 5, 15, 100);
cases{end+1} = {"n=10 nu=100", a};
a{5} = diag (diag (a{5}));
cases{end+1} = {"n=10 nu=100 diagonal A", a};
a = pg_case (3, 9, 4, 31);
b = a; b{4} = 4;                 cases{end+1} = {"nu = n + 1", b};
b = a; b{11}(2, 3, 3) = -1;      cases{end+1} = {"negative chi-square", b};
b = a; b{13}(4, 3) = 1.5;        cases{end+1} = {"uniform beyond the weights", b};
b = a; b{1}(1, 1, 2) = NaN;      cases{end+1} = {"NaN in the reference", b};
b = a; b{5} = diag ([0.5 Inf 0.2]); cases{end+1} = {"infinite diagonal A", b};
b = a; b{5} = diag ([0.5 1e300 0.2]); cases{end+1} = {"overflowing diagonal A", b};

bad = 0;
for k = 1:numel (cases)
  [o1, id1] = run_case (@pg_current, cases{k}{2});
  [o2, id2] = run_case (@pg_baseline, cases{k}{2});
  if (! strcmp (id1, id2))
    printf ("%s: error '%s' vs '%s'\n", cases{k}{1}, id1, id2);
    bad++;
  elseif (! same_bits (o1, o2))
    [~, where] = same_bits (o1, o2, cases{k}{1});
    printf ("%s\n", where);
    bad++;
  endif
endfor
printf ("compare_sampler: %d cases, %d differ\n", numel (cases), bad);
rmpath (fullfile (dir, sides{1, 2}), fullfile (dir, sides{2, 2}));
clear pg_current pg_baseline
confirm_recursive_rmdir (false);
rmdir (dir, "s");
exit (bad > 0);
