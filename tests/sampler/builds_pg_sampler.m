## The two sampler builds give the same bits on valid inputs and the same
## errors wherever the order of the mu checks plays no part.

%!function tf = same_results (f, g, a)
%!  [s1, i1, e1] = f (a{:});
%!  [s2, i2, e2] = g (a{:});
%!  tf = same_bits (s1, s2) && same_bits (i1, i2) && same_bits (e1, e2);
%!endfunction

%!shared pga, pgb, folder
%! [f, folder] = load_builds ("pgibbs_ruvo_fast7e_mex", {"pg_sampler", "pg_sampler_r2017a"});
%! [pga, pgb] = f{:};

%!test
%! k = 0;
%! for n = [1 2 3 5]
%!   for N = [1 2 25]
%!     for T = [1 3 15]
%!       k++;
%!       a = pg_case (n, N, T, 500 + k);
%!       assert (same_results (pga, pgb, a), "n=%d N=%d T=%d", n, N, T);
%!     endfor
%!   endfor
%! endfor

## The shifted regimes too.
%!test
%! assert (same_results (pga, pgb, pg_case (10, 20, 5, 15, 100)));
%! a = pg_case (3, 30, 6, 16);
%! a{2} = a{2} + 60;
%! assert (same_results (pga, pgb, a));

%!test
%! a = pg_case (2, 4, 3, 600);
%! changes = {4, 3; 5, eye(3); 7, zeros(3, 1); 11, zeros(2, 0, 3); 14, 1.5; 12, a{12}(:,1:3,:)};
%! for k = 1:rows (changes)
%!   b = a;
%!   b{changes{k,1}} = changes{k,2};
%!   id = error_id (@() pga (b{:}));
%!   assert (! isempty (id), "case %d", k);
%!   assert (error_id (@() pgb (b{:})), id);
%! endfor

%!test
%! unload_builds (folder);
%! assert (! exist (folder, "dir"));
