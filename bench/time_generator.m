## Times the generator plug-in against the same computation in plain Octave
## (for every slice: the Bartlett factor a, then inv(a'*a)), for n = 3 and 10.
## Run from anywhere: octave-cli --no-gui --norc --quiet bench/time_generator.m
## The plug-in is taken from build/plugins/iw_innovations beside this folder,
## or from $ARIW_PLUGIN_ROOT/iw_innovations when that is set.
1;

here = fileparts (mfilename ("fullpath"));
addpath (fullfile (here, "..", "examples", "lib"));   # best_time
addpath (fullfile (here, "..", "octave"));            # ariw_iw_variates
plugin_root = getenv ("ARIW_PLUGIN_ROOT");
if (isempty (plugin_root))
  plugin_root = fullfile (here, "..", "build", "plugins");
endif
addpath (fullfile (plugin_root, "iw_innovations"));

## The plain-Octave twin of gen_Inuwishinv.
function W = octave_Inuwishinv (c2r, snr)
  [n, T, S] = size (c2r);
  upper = find (triu (true (n), 1));   # column-major strict upper triangle
  W = zeros (n, n, T, S);
  for i = 1:S
    for j = 1:T
      a = diag (sqrt (c2r(:,j,i)));
      a(upper) = snr(:,j,i);
      W(:,:,j,i) = inv (a' * a);
    endfor
  endfor
endfunction

randn ("state", 1); randg ("state", 2);
T = 1000; S = 10;
printf ("%4s %8s %14s %14s %9s %12s\n", "n", "slices", "plug-in (ms)", "Octave (ms)", "speed-up", "max rel diff");
for n = [3 10]
  [c2r, snr] = ariw_iw_variates (n, n + 5, T, S);
  t_mex = best_time (@() gen_Inuwishinv (c2r, snr), 5);
  t_oct = best_time (@() octave_Inuwishinv (c2r, snr), 2);
  W = gen_Inuwishinv (c2r, snr);
  V = octave_Inuwishinv (c2r, snr);
  rel = max (abs (W(:) - V(:))) / max (abs (V(:)));
  printf ("%4d %8d %14.2f %14.2f %8.1fx %12.2e\n", n, T * S, 1e3 * t_mex, 1e3 * t_oct, t_oct / t_mex, rel);
endfor
