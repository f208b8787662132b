## Run by memory_limit_test.sh in an Octave whose address space is limited
## (ulimit -v): requests the limit cannot hold, made by tiny inputs, end
## with "MATLAB:nomem" (not Octave's own allocation error, which has no
## identifier), and every plug-in then computes as before.
## ARIW_PLUGIN_ROOT names the plug-ins' folder, ARIW_TESTS the tests' folder.
root = getenv ("ARIW_PLUGIN_ROOT");
tests = getenv ("ARIW_TESTS");
addpath (fullfile (tests, "sampler"), fullfile (tests, "response"), fullfile (tests, "support"));

g = pg_case (2, 4, 3, 1);
r = resp_case (1, 1, 1000, 2, 5);
entries = {
  {"iw_innovations", "iw_innovations_r2016a"}, @gen_Inuwishinv, 1, ...
    {[4 1; 9 2; 16 3], [0.5 -1; 0.25 2; -0.75 0.125]}, ...
    {{ones(46340, 1), zeros(0, 1)}};                          # a 17 GB result
  {"pg_sampler", "pg_sampler_r2017a"}, @pgibbs_ruvo_fast7e_mex, 3, ...
    g, {[g(1:10), {zeros(0, 2^31 - 1)}, g(12:14)]};           # 16 GB of weights
  {"logvol_response", "logvol_response_r2016a"}, @condi_exp_logdiag2017withUNC, 5, ...
    resp_case(2, 2, 3, 4, 31), {[r(1:6), {300000}, r(8:16)]}   # 4.3 GB of levels
};
failed = 0;
for e = 1:rows (entries)
  [builds, f, nout, valid, huge] = entries{e, :};
  for b = builds
    addpath (fullfile (root, b{1}));
    ref = cell (1, nout);
    [ref{:}] = f (valid{:});
    for k = 1:numel (huge)
      id = error_id (@() f (huge{k}{:}), nout);
      if (! strcmp (id, "MATLAB:nomem"))
        printf ("FAIL %s: huge request %d raised '%s'\n", b{1}, k, id);
        failed++;
      endif
    endfor
    again = cell (1, nout);
    [again{:}] = f (valid{:});
    if (! isequaln (again, ref))
      printf ("FAIL %s: a valid call differs after the refused requests\n", b{1});
      failed++;
    endif
    printf ("%s: %d refused requests, valid call unchanged\n", b{1}, numel (huge));
    rmpath (fullfile (root, b{1}));
    clear (func2str (f));
  endfor
endfor
exit (failed > 0);
