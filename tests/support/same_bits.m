## tf = same_bits (x, y)
## [tf, where] = same_bits (x, y, name)
## True when X and Y are equal to the bit: the same classes and sizes, the
## same bits in every element (NaN equals NaN of the same payload, and 0
## differs from -0), and for structs and cells the same field names (in any
## order) and contents, compared the same way. WHERE names the first
## difference found (e.g. "fit(1).sigma_quantiles(17): 1.5 vs 1.5000000000000002"),
## starting with NAME; it is empty when they are the same.
function [same, where] = same_bits (a, b, where = "")
  same = false;
  if (! strcmp (class (a), class (b)))
    where = sprintf ("%s: class %s vs %s", where, class (a), class (b));
  elseif (! isequal (size (a), size (b)))
    where = sprintf ("%s: size %s vs %s", where, mat2str (size (a)), mat2str (size (b)));
  elseif (isstruct (a))
    fa = sort (fieldnames (a)); fb = sort (fieldnames (b));
    if (! isequal (fa, fb))
      where = sprintf ("%s: fields {%s} vs {%s}", where, strjoin (fa', ","), strjoin (fb', ","));
      return;
    endif
    for i = 1:numel (a)
      for k = 1:numel (fa)
        [ok, w] = same_bits (a(i).(fa{k}), b(i).(fa{k}), sprintf ("%s(%d).%s", where, i, fa{k}));
        if (! ok)
          where = w;
          return;
        endif
      endfor
    endfor
    same = true; where = "";
  elseif (iscell (a))
    for i = 1:numel (a)
      [ok, w] = same_bits (a{i}, b{i}, sprintf ("%s{%d}", where, i));
      if (! ok)
        where = w;
        return;
      endif
    endfor
    same = true; where = "";
  elseif (isnumeric (a) && ! isreal (a))
    [same, where] = same_bits ({real(a), imag(a)}, {real(b), imag(b)}, where);
  elseif (isnumeric (a) || islogical (a) || ischar (a))
    ua = typecast (a(:), "uint8"); ub = typecast (b(:), "uint8");
    if (islogical (a) || ischar (a))
      ua = uint8 (a(:)); ub = uint8 (b(:));
    endif
    k = find (ua != ub, 1);
    if (isempty (k))
      same = true; where = "";
    else
      w = whos ("a");
      e = floor ((k - 1) / (w.bytes / max (numel (a), 1))) + 1;
      where = sprintf ("%s(%d): %s vs %s", where, e, num2str (a(e), 17), num2str (b(e), 17));
    endif
  else
    same = isequal (a, b);
    if (! same)
      where = sprintf ("%s: %s values differ", where, class (a));
    endif
  endif
endfunction

%!test
%! s = struct ("a", [1 2 NaN], "b", {{"x", int8(3)}}, "c", true);
%! assert (same_bits (s, s));
%! t = s; t.a(2) = 2 + eps (2);
%! [ok, w] = same_bits (s, t);
%! assert (! ok); assert (w, "(1).a(2): 2 vs 2.0000000000000004");
%! t = s; t.a(1) = -0; u = s; u.a(1) = 0;
%! assert (! same_bits (t, u));                         # -0 is not 0
%! t = s; t.b{2} = int16 (3);  assert (! same_bits (s, t));
%! t = s; t.c = 1;             assert (! same_bits (s, t));
%! t = rmfield (s, "c");       assert (! same_bits (s, t));
%! assert (same_bits (struct ("p", 1, "q", 2), struct ("q", 2, "p", 1)));
%! assert (! same_bits ([1 2], [1; 2]));
