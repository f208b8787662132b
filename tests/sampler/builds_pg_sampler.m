## The two sampler builds give the same bits on valid inputs and the same
## errors wherever the order of the mu checks plays no part.

%!shared pga, pgb, folder
%! root = getenv ("ARIW_PLUGIN_ROOT");
%! folder = tempname ();
%! mkdir (folder);
%! copyfile (fullfile (root, "pg_sampler", "pgibbs_ruvo_fast7e_mex.mex"), fullfile (folder, "pg_a.mex"));
%! copyfile (fullfile (root, "pg_sampler_r2017a", "pgibbs_ruvo_fast7e_mex.mex"), fullfile (folder, "pg_b.mex"));
%! addpath (folder);
%! pga = @pg_a;
%! pgb = @pg_b;

%!test
%! k = 0;
%! for n = [1 2 3 5]
%!   for N = [1 2 25]
%!     for T = [1 3 15]
%!       k++;
%!       a = pg_case (n, N, T, 500 + k);
%!       [s1, i1, e1] = pga (a{:});
%!       [s2, i2, e2] = pgb (a{:});
%!       assert (isequal (s1, s2) && isequal (i1, i2) && isequal (e1, e2), "n=%d N=%d T=%d", n, N, T);
%!     endfor
%!   endfor
%! endfor

## The shifted regimes too.
%!test
%! a = pg_case (10, 20, 5, 15, 100);
%! [s1, i1, e1] = pga (a{:});
%! [s2, i2, e2] = pgb (a{:});
%! assert (isequal (s1, s2) && isequal (i1, i2) && isequal (e1, e2));
%! a = pg_case (3, 30, 6, 16);
%! a{2} = a{2} + 60;
%! [s1, i1, e1] = pga (a{:});
%! [s2, i2, e2] = pgb (a{:});
%! assert (isequal (s1, s2) && isequal (i1, i2) && isequal (e1, e2));

%!test
%! a = pg_case (2, 4, 3, 600);
%! changes = {4, 3; 5, eye(3); 7, zeros(3, 1); 11, zeros(2, 0, 3); 14, 1.5; 12, a{12}(:,1:3,:)};
%! for k = 1:rows (changes)
%!   b = a;
%!   b{changes{k,1}} = changes{k,2};
%!   ids = {"", ""};
%!   try, pga (b{:}); catch e, ids{1} = e.identifier; end
%!   try, pgb (b{:}); catch e, ids{2} = e.identifier; end
%!   assert (! isempty (ids{1}), "case %d", k);
%!   assert (ids{1}, ids{2});
%! endfor

%!test
%! rmpath (folder);
%! confirm_recursive_rmdir (false, "local");
%! rmdir (folder, "s");
