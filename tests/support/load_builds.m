## [f, dir] = load_builds (entry, deliverables)
## The builds of one plug-in side by side. Octave names a MEX function by its
## file name, so the entry of each deliverable (folders under
## $ARIW_PLUGIN_ROOT) is copied under a name of its own, ENTRY_build1,
## ENTRY_build2, ..., with the shared BLAS library, into a fresh folder
## that goes on the path. f holds one
## function handle per deliverable, in order; unload_builds (dir) takes the
## copies away again.
##
##   [f, dir] = load_builds ("gen_Inuwishinv", {"iw_innovations", "iw_innovations_r2016a"});
##   assert (same_bits (f{1} (c2r, snr), f{2} (c2r, snr)));
##   unload_builds (dir);
function [f, dir] = load_builds (entry, deliverables)
  root = getenv ("ARIW_PLUGIN_ROOT");
  dir = tempname ();
  mkdir (dir);
  f = cell (1, numel (deliverables));
  for b = 1:numel (deliverables)
    name = sprintf ("%s_build%d", entry, b);
    src = fullfile (root, deliverables{b}, [entry ".mex"]);
    if (! exist (src, "file"))
      error ("load_builds: no build %s", src);
    endif
    copyfile (src, fullfile (dir, [name ".mex"]));
  endfor
  ## The plug-ins' run path looks for the shared BLAS library beside them too.
  copyfile (fullfile (root, "libariw_blas.so"), dir);
  addpath (dir);
  for b = 1:numel (deliverables)
    f{b} = str2func (sprintf ("%s_build%d", entry, b));
  endfor
endfunction
