## The R2017a and R2016a builds of the generator give bit-identical results
## and the same errors (both loaded side by side by load_builds).

%!shared dir, gen_a, gen_b
%! [f, dir] = load_builds ("gen_Inuwishinv", {"iw_innovations", "iw_innovations_r2016a"});
%! [gen_a, gen_b] = f{:};

%!test
%! rand ("state", 21); randn ("state", 22);
%! for dims = {[1 7 2], [2 3 3], [3 4 2], [5 2 2], [8 3 1], [0 2 2], [3 0 1]}
%!   d = dims{1}; n = d(1); m = max (n * (n - 1) / 2, 0);
%!   c2r = 1 + 10 * rand (d);
%!   snr = randn (m, d(2), d(3));
%!   assert (same_bits (gen_a (c2r, snr), gen_b (c2r, snr)));
%! endfor

%!test
%! ## Ill-conditioned slices, where any difference in the arithmetic shows.
%! rand ("state", 23); randn ("state", 24);
%! c2r = 0.01 + rand (6, 5, 2) .^ 4;
%! snr = 10 * randn (15, 5, 2);
%! assert (same_bits (gen_a (c2r, snr), gen_b (c2r, snr)));

%!test
%! cases = {{-ones(2, 1), zeros(1, 1)}, {ones(3, 1), zeros(4, 1)}, {ones(3, 2), zeros(3, 1)},
%!          {zeros(1, 1), zeros(0, 1)}, {single(1), zeros(0, 1)}, {1}};
%! for k = 1:numel (cases)
%!   id = error_id (@() gen_a (cases{k}{:}));
%!   assert (! isempty (id));
%!   assert (error_id (@() gen_b (cases{k}{:})), id);
%! endfor

%!test
%! unload_builds (dir);
%! assert (! exist (dir, "dir"));
