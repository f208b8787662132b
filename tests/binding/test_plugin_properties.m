## The build information every built plug-in reports: emlrtMexFcnProperties
## and, in the R2017a builds only, mexfilerequiredapiversion. The plug-ins are
## loaded with dlopen from inside Octave by a test-only probe.

%!shared builds, root
%! addpath (fullfile (getenv ("ARIW_PROBE_ROOT"), "plugin_properties_probe"));
%! root = getenv ("ARIW_PLUGIN_ROOT");
%! ## deliverable, entry, release, inputs, outputs
%! builds = {"iw_innovations",         "gen_Inuwishinv",               2017, 2, 1;
%!           "iw_innovations_r2016a",  "gen_Inuwishinv",               2016, 2, 1;
%!           "pg_sampler",             "pgibbs_ruvo_fast7e_mex",       2016, 14, 3;
%!           "pg_sampler_r2017a",      "pgibbs_ruvo_fast7e_mex",       2017, 14, 3;
%!           "logvol_response",        "condi_exp_logdiag2017withUNC", 2017, 16, 5;
%!           "logvol_response_r2016a", "condi_exp_logdiag2017withUNC", 2016, 16, 5};

%!function check (root, b)
%!  path = fullfile (root, b{1}, [b{2} ".mex"]);
%!  [props, api] = plugin_properties_probe (path);
%!  assert (isstruct (props) && isscalar (props));
%!  assert (sort (fieldnames (props)), sort ({"Version"; "ResolvedFunctions"; "EntryPoints"; "CoverageInfo"}));
%!  if (b{3} == 2017)
%!    assert (props.Version, "9.2.0.538062 (R2017a)");
%!    assert (api, [hex2dec("2017A"), hex2dec("07300000")]);
%!  else
%!    assert (props.Version, "9.0.0.341360 (R2016a)");
%!    assert (isempty (api));
%!  endif
%!  ep = props.EntryPoints;
%!  assert (isstruct (ep) && isscalar (ep));
%!  assert (ep.Name, b{2});
%!  assert (ep.NumberOfInputs, b{4});
%!  assert (ep.NumberOfOutputs, b{5});
%!  assert (class (ep.NumberOfInputs), "double");
%!  assert (islogical (ep.ConstantInputs));
%!  assert (size (ep.ConstantInputs), [1 b{4}]);
%!  assert (! any (ep.ConstantInputs));
%!  assert (isempty (props.CoverageInfo));
%!endfunction

%!test
%! check (root, builds(1, :));

%!test
%! check (root, builds(2, :));

%!test
%! ## The other deliverables, where built.
%! for k = 3:rows (builds)
%!   if (exist (fullfile (root, builds{k, 1}), "dir"))
%!     check (root, builds(k, :));
%!   endif
%! endfor

%!test
%! ## A plug-in that has been queried still serves calls.
%! addpath (fullfile (root, "iw_innovations"));
%! plugin_properties_probe (fullfile (root, "iw_innovations", "gen_Inuwishinv.mex"));
%! assert (gen_Inuwishinv (4, zeros (0, 1)), 0.25);
%! rmpath (fullfile (root, "iw_innovations"));
