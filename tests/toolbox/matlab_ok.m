% Help text may say endif, !=, "quoted", # or printf (.
function r = matlab_ok (x)
  s = 'a ! b != c # d "e" endif k++ k += 1 printf (';
  t = ['it''s ', 'done', ''''];
  y = x' * x + x.'';
  z = [x', x'];
  m = max (x', [], 2);
  if (~isempty (x) && x(1) ~= 0)
    r = max (x(1), ...   the rest of this line is a comment, ( included
             0);
  else
    r = {'%d\n', s, t, y, z, m};
  end
  fprintf ('%s\n', 'endfor');
  %{
  endif # "a block comment"
  %}
end
%!test
%! assert (matlab_ok (1) != 0);   # Octave test code
%! printf ("%d\n", 1);
