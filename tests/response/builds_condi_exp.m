## The two response builds (R2017a and R2016a) give bit-identical results and
## the same errors. Octave names a MEX function by its file name, so each
## build is copied under a name of its own.

%!shared dir, r17, r16
%! root = getenv ("ARIW_PLUGIN_ROOT");
%! dir = tempname ();
%! mkdir (dir);
%! copyfile (fullfile (root, "logvol_response", "condi_exp_logdiag2017withUNC.mex"), fullfile (dir, "resp_r2017a.mex"));
%! copyfile (fullfile (root, "logvol_response_r2016a", "condi_exp_logdiag2017withUNC.mex"), fullfile (dir, "resp_r2016a.mex"));
%! addpath (dir);
%! r17 = @resp_r2017a;
%! r16 = @resp_r2016a;

%!test
%! cfgs = [2 2 4 3; 3 1 5 4; 1 3 3 5; 3 0 2 3; 4 2 3 4; 2 1 0 3; 3 2 7 1];
%! for s = 1:4
%!   for c = cfgs'
%!     args = resp_case (c(1), c(2), c(3), c(4), 1000 * s + c(1));
%!     x = cell (1, 5); y = cell (1, 5);
%!     [x{:}] = r17 (args{:});
%!     [y{:}] = r16 (args{:});
%!     for q = 1:5
%!       assert (size (x{q}), size (y{q}));
%!       ## Bitwise, NaN included.
%!       assert (isequal (typecast (x{q}(:), "uint64"), typecast (y{q}(:), "uint64")), sprintf ("output %d", q));
%!     endfor
%!   endfor
%! endfor

%!test
%! args = resp_case (2, 2, 3, 4, 5);
%! args{6} = 4;
%! for f = {r17, r16}
%!   try
%!     f{1} (args{:});
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "Coder:MATLAB:posdef");
%!   end_try_catch
%! endfor
%! ## The copies are no longer needed.
%! rmpath (dir);
%! confirm_recursive_rmdir (false, "local");
%! rmdir (dir, "s");
