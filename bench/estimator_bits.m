## Prints one line per case of ariw_estimate: the case and a digest of every
## number of its fit (draws, paths' summaries, diagnostics; the timings
## left out), over every sampler the plug-in estimate_block runs (pmmh,
## gibbs, nuts with the coefficients drawn given the path and inside the
## trajectory), orders 1 to 4, particle counts that are and are not
## multiples of 4, and several seeds. Run it with ARIW_PLUGIN_ROOT naming
## one build's plug-ins and then another's and compare the two outputs
## (bench/compare_estimator.sh): the same lines mean the same bits.
here = fileparts (mfilename ("fullpath"));
addpath (fullfile (here, "..", "octave"));

function h = digest (v, name)
  ## the bytes of every number in v, field by field, into one md5
  h = "";
  if (isstruct (v))
    for f = sort (fieldnames (v))'
      if (any (regexp (f{1}, "time|elapsed|seconds|checkpoint")))
        continue;
      endif
      for k = 1:numel (v)
        h = [h, digest(v(k).(f{1}), f{1})];
      endfor
    endfor
    h = hash ("md5", h);
  elseif (iscell (v))
    for k = 1:numel (v)
      h = [h, digest(v{k}, name)];
    endfor
  elseif (isnumeric (v) || islogical (v))
    h = hash ("md5", [name, sprintf("%d,", size (v)), char(typecast (double (v(:))', "uint8"))]);
  elseif (ischar (v))
    h = hash ("md5", [name, v(:)']);
  endif
endfunction

models = {
  1, struct("A", 0.9, "C", 0.08, "nu", 9, "mu", 0.3, "PHI", 0.4, "B", 0.1, "V0inv", 10, "nu0", 9);
  2, struct("A", diag([0.95 0.93]), "C", [0.06 0.01; 0.01 0.08], "nu", 15, "mu", [0.5; 0.2], ...
             "PHI", [0.5 0; 0.1 0.3], "B", [0.1 0; 0 -0.1], "V0inv", 12 * [1 0.2; 0.2 1.2], "nu0", 15);
  3, struct("A", diag([0.9 0.95 0.85]), "C", 0.05 * eye(3) + 0.01, "nu", 12, "mu", [0.1; -0.2; 0.3], ...
             "PHI", 0.2 * eye(3), "B", 0.05 * eye(3), "V0inv", 8 * eye(3), "nu0", 10);
  4, struct("A", diag([0.9 0.92 0.88 0.95]), "C", 0.04 * eye(4) + 0.005, "nu", 14, "mu", zeros(4, 1), ...
             "PHI", 0.1 * eye(4), "B", zeros(4), "V0inv", 10 * eye(4), "nu0", 12)};
samplers = {{"pmmh"}, {"gibbs"}, {"nuts", "coefficients", "gibbs"}, {"nuts", "coefficients", "joint"}};
for m = 1:rows (models)
  n = models{m, 1};
  Y = ariw_simulate (models{m, 2}, 36, 10 + n);
  for s = 1:numel (samplers)
    for N = [13 48]
      if (strcmp (samplers{s}{1}, "nuts") && N != 13)
        continue;  # nuts runs no filter
      endif
      for seed = [1 7]
        name = sprintf ("n=%d %s N=%d seed=%d", n, strjoin (samplers{s}, " "), N, seed);
        try
          fit = ariw_estimate (Y, "sampler", samplers{s}{:}, "draws", 8, "burnin", 6, "chains", 2, ...
                               "particles", N, "seed", seed, "parallel", false, "quiet", true);
          printf ("%s: %s\n", name, digest (fit, "fit"));
        catch err
          printf ("%s: error %s\n", name, err.identifier);
        end_try_catch
      endfor
    endfor
  endfor
endfor
