## ariw_run_octave_test (SCRIPT, PLUGIN_DIR)
## Runs the %!test, %!assert and %!error blocks of SCRIPT with PLUGIN_DIR on
## the path, prints every failure, and exits non-zero when any block fails.
function ariw_run_octave_test (script, plugin_dir)
  [folder, name] = fileparts (script);
  addpath (folder);
  addpath (fileparts (mfilename ("fullpath")));
  if (! isempty (plugin_dir))
    addpath (plugin_dir);
  endif
  [n, nmax] = test (script, "quiet", stdout);
  printf ("%s: %d of %d blocks passed\n", name, n, nmax);
  if (nmax == 0 || n != nmax)
    exit (1);
  endif
  exit (0);
endfunction
