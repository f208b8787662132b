## The R2017a and R2016a builds of the generator give bit-identical results
## and the same errors. Each build is copied under a name of its own, since
## Octave names a MEX function by its file name.

%!shared dir, bits
%! root = getenv ("ARIW_PLUGIN_ROOT");
%! dir = tempname ();
%! mkdir (dir);
%! copyfile (fullfile (root, "iw_innovations", "gen_Inuwishinv.mex"), fullfile (dir, "gen_a.mex"));
%! copyfile (fullfile (root, "iw_innovations_r2016a", "gen_Inuwishinv.mex"), fullfile (dir, "gen_b.mex"));
%! addpath (dir);
%! bits = @(x) typecast (x(:), "uint64");

%!test
%! rand ("state", 21); randn ("state", 22);
%! for dims = {[1 7 2], [2 3 3], [3 4 2], [5 2 2], [8 3 1], [0 2 2], [3 0 1]}
%!   d = dims{1}; n = d(1); m = max (n * (n - 1) / 2, 0);
%!   c2r = 1 + 10 * rand (d);
%!   snr = randn (m, d(2), d(3));
%!   A = gen_a (c2r, snr);
%!   B = gen_b (c2r, snr);
%!   assert (size (A), size (B));
%!   assert (isequal (bits (A), bits (B)));
%! endfor

%!test
%! ## Ill-conditioned slices, where any difference in the arithmetic shows.
%! rand ("state", 23); randn ("state", 24);
%! c2r = 0.01 + rand (6, 5, 2) .^ 4;
%! snr = 10 * randn (15, 5, 2);
%! assert (isequal (bits (gen_a (c2r, snr)), bits (gen_b (c2r, snr))));

%!test
%! cases = {{-ones(2, 1), zeros(1, 1)}, {ones(3, 1), zeros(4, 1)}, {ones(3, 2), zeros(3, 1)},
%!          {zeros(1, 1), zeros(0, 1)}, {single(1), zeros(0, 1)}, {1}};
%! for k = 1:numel (cases)
%!   ids = {"", ""};
%!   fns = {@gen_a, @gen_b};
%!   for b = 1:2
%!     try
%!       fns{b} (cases{k}{:});
%!     catch err
%!       ids{b} = err.identifier;
%!     end_try_catch
%!   endfor
%!   assert (! isempty (ids{1}));
%!   assert (ids{1}, ids{2});
%! endfor

%!test
%! rmpath (dir);
%! clear gen_a gen_b
%! confirm_recursive_rmdir (false, "local");
%! rmdir (dir, "s");
%! assert (! exist (dir, "dir"));
