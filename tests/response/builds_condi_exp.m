## The two response builds (R2017a and R2016a) give bit-identical results and
## the same errors (both loaded side by side by load_builds).

%!shared dir, r17, r16
%! [f, dir] = load_builds ("condi_exp_logdiag2017withUNC", {"logvol_response", "logvol_response_r2016a"});
%! [r17, r16] = f{:};

%!test
%! cfgs = [2 2 4 3; 3 1 5 4; 1 3 3 5; 3 0 2 3; 4 2 3 4; 2 1 0 3; 3 2 7 1];
%! for s = 1:4
%!   for c = cfgs'
%!     args = resp_case (c(1), c(2), c(3), c(4), 1000 * s + c(1));
%!     x = cell (1, 5); y = cell (1, 5);
%!     [x{:}] = r17 (args{:});
%!     [y{:}] = r16 (args{:});
%!     for q = 1:5
%!       assert (same_bits (x{q}, y{q}), sprintf ("output %d", q));
%!     endfor
%!   endfor
%! endfor

%!test
%! args = resp_case (2, 2, 3, 4, 5);
%! args{6} = 4;
%! for f = {r17, r16}
%!   assert (error_id (@() f{1} (args{:})), "Coder:MATLAB:posdef");
%! endfor
%! ## The copies are no longer needed.
%! unload_builds (dir);
