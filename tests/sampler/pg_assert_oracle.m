## pg_assert_oracle (args, tol)
## Runs the plug-in and pgibbs_oracle on the same 14 arguments and asserts
## that every output agrees to a relative tol and that the plug-in chose, at
## every time, exactly the oracle's particle. Returns the oracle's shift counts.
function shifted = pg_assert_oracle (args, tol)
  [p_sm, p_sminv, p_neff] = pgibbs_ruvo_fast7e_mex (args{:});
  [o_sm, o_sminv, o_neff, j, o_st, shifted] = pgibbs_oracle (args{:});
  assert (size (p_sm), size (o_sm));
  assert (size (p_neff), size (o_neff));
  assert (p_sm, o_sm, -tol);
  assert (p_sminv, o_sminv, -tol);
  assert (p_neff, o_neff, -tol);
  [n, N, T] = size (args{11});
  for t = 1:T
    d = zeros (N, 1);
    for i = 1:N
      d(i) = max (max (abs (p_sm(:,:,t) - o_st(:,:,i,t))));
    endfor
    [~, chosen] = min (d);
    assert (chosen, j(t), 0);
  endfor
endfunction
