% RUN_FINGERPRINT  The fingerprint of a run of ariw_estimate, which its
% checkpoints and chain files carry: the SHA-256 (content_checksum) of the
% data (data_checksum: the bytes of y and x, the dates and the names), the
% prior and the options that determine the draws (particles, draws,
% burn-in, thinning, seed). The extendable fingerprint leaves out draws and
% takes in the block samplers' steps, path_steps and innovation_steps: a
% finished block-sampler checkpoint stays valid when only draws grows, and
% a larger draws continues the run. With sampler 'nuts' it also takes in
% max_depth and adapt_delta, and coefficients when it is 'joint'.
%
%   [fingerprint, extendable] = run_fingerprint (fname, model, o)
function [fingerprint, extendable] = run_fingerprint (fname, model, o)
  base = struct ('data', data_checksum (model), 'prior', model.prior, ...
                 'particles', double (o.particles), 'burnin', double (o.burnin), ...
                 'thin', double (o.thin), 'seed', double (o.seed));
  full = base;
  full.draws = double (o.draws);
  fingerprint = content_checksum (fname, full);
  ext = base;
  ext.steps = double (o.steps);
  ext.path_steps = double (o.path_steps);
  ext.innovation_steps = double (o.innovation_steps);
  if (isfield (o, 'sampler') && strcmp (o.sampler, 'nuts'))
    ext.max_depth = double (o.max_depth);
    ext.adapt_delta = double (o.adapt_delta);
    if (isfield (o, 'coefficients') && strcmp (o.coefficients, 'joint'))
      ext.coefficients = o.coefficients;
    end
  end
  extendable = content_checksum (fname, ext);
end

%!test
%! ## Any change of the data, the prior or a drawing option changes both
%! ## fingerprints, except draws, which only the full one sees, and the
%! ## steps, which only the extendable one sees.
%! m = struct ('y', [1 2; 3 4; 5 6], 'x', [0; 1; 2], 'dates', (1:3).', 'names', {{'a', 'b'}}, ...
%!             'prior', struct ('C_dof', 4, 'nu0', 6));
%! o = struct ('particles', 10, 'draws', 5, 'burnin', 2, 'thin', 1, 'seed', 1, 'steps', 3, ...
%!             'path_steps', 10, 'innovation_steps', 10);
%! [f, e] = run_fingerprint ("test", m, o);
%! assert (ischar (f) && numel (f) == 64 && ischar (e) && numel (e) == 64 && ! strcmp (f, e));
%! [f2, e2] = run_fingerprint ("test", m, setfield (o, "particles", int32 (10)));
%! assert (strcmp (f2, f) && strcmp (e2, e));     # the value counts, not its class
%! cases = {"data", setfield(m, "y", m.y + [0 0; eps(3) 0; 0 0]), o, true, true;
%!          "names", setfield(m, "names", {"a", "c"}), o, true, true;
%!          "prior", setfield(m, "prior", struct ("C_dof", 4, "nu0", 7)), o, true, true;
%!          "seed", m, setfield(o, "seed", [1 2]), true, true;
%!          "burnin", m, setfield(o, "burnin", 3), true, true;
%!          "draws", m, setfield(o, "draws", 9), true, false;
%!          "steps", m, setfield(o, "steps", 4), false, true;
%!          "path_steps", m, setfield(o, "path_steps", 0), false, true};
%! for c = 1:rows (cases)
%!   [f2, e2] = run_fingerprint ("test", cases{c,2}, cases{c,3});
%!   assert (! strcmp (f2, f), cases{c,4}, cases{c,1});
%!   assert (! strcmp (e2, e), cases{c,5}, cases{c,1});
%! endfor
%! ## nuts: its tree depth and target accept statistic count for the
%! ## extendable fingerprint; other samplers' fingerprints are unchanged
%! on = o; on.sampler = "nuts"; on.max_depth = 10; on.adapt_delta = 0.8; on.coefficients = "gibbs";
%! [fn, en] = run_fingerprint ("test", m, on);
%! [~, ep] = run_fingerprint ("test", m, setfield (on, "sampler", "pmmh"));
%! assert (strcmp (ep, e) && strcmp (fn, f) && ! strcmp (en, e));
%! for c = {"max_depth", 8; "adapt_delta", 0.9; "coefficients", "joint"}'
%!   [f2, e2] = run_fingerprint ("test", m, setfield (on, c{1}, c{2}));
%!   assert (strcmp (f2, fn) && ! strcmp (e2, en), c{1});
%! endfor
