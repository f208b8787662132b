## Run by memcheck_octave_test.sh in an Octave under valgrind: every build
## of every plug-in makes its valid calls twice and each failing call of
## ariw_reliability_cases once (outputs requested in full), then is cleared
## (unloaded). ARIW_PLUGIN_ROOT names the plug-ins' folder, ARIW_TESTS the
## tests' folder. Prints one line per build; exits non-zero when a call does
## not end as expected.
root = getenv ("ARIW_PLUGIN_ROOT");
tests = getenv ("ARIW_TESTS");
addpath (fullfile (tests, "support"), fullfile (tests, "sampler"), fullfile (tests, "response"));
E = ariw_reliability_cases ();
bad = 0;
for e = 1:numel (E)
  for b = E(e).builds
    addpath (fullfile (root, b{1}));
    for pass = 1:2
      for v = 1:numel (E(e).valid)
        out = cell (1, E(e).nout);
        try
          [out{:}] = E(e).f (E(e).valid{v}{:});
        catch err
          printf ("FAIL %s: valid call %d raised %s\n", b{1}, v, err.identifier);
          bad++;
        end_try_catch
      endfor
    endfor
    for k = 1:numel (E(e).failing)
      c = E(e).failing{k};
      out = cell (1, E(e).nout + (numel (c) > 2));   # a third cell: one output too many
      id = "";
      try
        [out{:}] = E(e).f (c{1}{:});
      catch err
        id = err.identifier;
      end_try_catch
      if (! strcmp (id, c{2}))
        printf ("FAIL %s: failing call %d raised '%s', not %s\n", b{1}, k, id, c{2});
        bad++;
      endif
    endfor
    printf ("%s: %d valid calls, %d failing calls\n", b{1}, 2 * numel (E(e).valid), numel (E(e).failing));
    rmpath (fullfile (root, b{1}));
    clear (func2str (E(e).f));
  endfor
endfor
exit (bad > 0);

