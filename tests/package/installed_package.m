## installed_package (ARCHIVE, PREFIX, PLUGIN_ROOT)
## Installs the package ARCHIVE with pkg into PREFIX (its own package list
## there), loads it, and checks as a user would: the three entries and every
## function of the INDEX come from PREFIX, help works for each, the entries
## give the same bits as the build's plug-ins in PLUGIN_ROOT, and the
## toolbox runs a sampler update, a response and a plot. Exits non-zero on
## any failure.
function installed_package (archive, prefix, plugin_root)
  try
    mkdir (prefix);
    pkg ("prefix", prefix, prefix);
    pkg ("local_list", fullfile (prefix, "octave_packages"));
    pkg ("install", "-local", "-nodeps", archive);
    pkg ("load", "ariw");
    check (prefix, plugin_root);
    pkg ("unload", "ariw");
    assert (exist ("ariw_irf"), 0);
    printf ("package installed, loaded and called\n");
  catch err
    printf ("FAILED: %s\n", err.message);
    for k = 1:numel (err.stack)
      printf ("  %s line %d\n", err.stack(k).name, err.stack(k).line);
    endfor
    exit (1);
  end_try_catch
  exit (0);
endfunction

function check (prefix, plugin_root)
  [desc] = pkg ("describe", "ariw");
  names = {};
  for c = 1:numel (desc{1}.provides)
    names = [names, desc{1}.provides{c}.functions];
  endfor
  entries = {"pgibbs_ruvo_fast7e_mex", "gen_Inuwishinv", "condi_exp_logdiag2017withUNC"};
  assert (all (ismember ([entries, {"ariw_pg_update", "ariw_irf", "ariw_plot_paths"}], names)));
  for k = 1:numel (names)
    f = which (names{k});
    assert (strncmp (f, prefix, numel (prefix)), "%s comes from %s", names{k}, f);
    h = evalc (["help " names{k}]);
    assert (! isempty (regexp (h, [names{k} " *\\("], "once")), "%s: no usage in its help", names{k});
  endfor
  for k = 1:3
    assert (exist (entries{k}), 3);
  endfor

  ## The package's plug-ins compute the same bits as the build's.
  here = tempname ();
  mkdir (here);
  copyfile (fullfile (plugin_root, "iw_innovations", "gen_Inuwishinv.mex"), fullfile (here, "build_gen.mex"));
  copyfile (fullfile (plugin_root, "pg_sampler", "pgibbs_ruvo_fast7e_mex.mex"), fullfile (here, "build_pg.mex"));
  copyfile (fullfile (plugin_root, "logvol_response", "condi_exp_logdiag2017withUNC.mex"), ...
            fullfile (here, "build_resp.mex"));
  copyfile (fullfile (plugin_root, "libariw_blas.so"), here);
  addpath (here, "-end");

  n = 2; T = 15; N = 30; nu = 9;
  params = struct ("A", [0.8 0.1; 0 0.7], "C", [0.3 0.05; 0.05 0.2], "nu", nu, "mu", [0.1; 0.2], ...
                   "PHI", [0.4 0; 0.1 0.3], "B", 0.2 * eye (n), "V0inv", 6 * eye (n), "nu0", nu);
  [Y, Sigma, X] = ariw_simulate (params, T, 1);
  [c2r, snr] = ariw_iw_variates (n, nu, 40, 6);
  W = gen_Inuwishinv (c2r, snr);
  assert (isequal (W, build_gen (c2r, snr)));

  [pc, ps, pu, pu0] = ariw_pg_variates (n, N, T, nu, nu);
  yt = Y(2:end, :);
  [a1, a2, a3] = ariw_pg_update (Sigma, yt, X, params, pc, ps, pu, pu0);
  [b1, b2, b3] = build_pg (Sigma, yt, X, nu, params.A, params.C, params.mu, params.PHI, params.B, ...
                           params.V0inv, pc, ps, pu, pu0);
  assert (isequal (a1, b1) && isequal (a2, b2) && isequal (a3, b3));

  e = randn (n, 40, 6);
  [L, D] = ariw_elimdup (n);
  [m1, s1, l1, v1] = ariw_response (params, 6, [1 1], [], Sigma(:,:,end), W, e);
  [r1, r2, r3, r4] = build_resp (params.A, params.B, params.C, params.PHI, params.mu, nu, 6, 1, ...
                                 zeros (n, 1), Sigma(:,:,end), L * reshape (Sigma(:,:,end), [], 1), ...
                                 eye (3), L, D, W, e);
  assert (isequal ({m1, s1, l1, v1}, {r1, r2, r3, r4}));

  ## A response with bands and its plot, headless.
  irf = ariw_irf ([params params], "horizon", 6, "paths", 40, "seed", 2, "quiet", true);
  png = [tempname() ".png"];
  h = ariw_plot_irf (irf, "file", png);
  close (h);
  info = dir (png);
  assert (info.bytes > 1000);
  delete (png);
  confirm_recursive_rmdir (false, "local");
  rmpath (here);
  rmdir (here, "s");
endfunction
