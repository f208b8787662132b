% HEADING_LINES  A figure heading wider than the figure (about 12 bold
% 12-point characters per inch of WIDTH) broken into lines at '; ' where
% possible, else at a space; a cell array of lines.
%
%   lines = heading_lines (heading, width)
function lines = heading_lines (heading, width)
  room = floor (12 * width);
  lines = {};
  rest = heading;
  while (numel (rest) > room)
    cut = strfind (rest(1:room), '; ');
    step = 2;
    if (isempty (cut))
      cut = strfind (rest(1:room), ' ');
      step = 1;
    end
    if (isempty (cut))
      break;
    end
    lines{end+1} = rest(1:cut(end) - 1 + (step == 2));
    rest = rest(cut(end) + step:end);
  end
  lines{end+1} = rest;
end

%!test
%! l = heading_lines ('Responses to a shock; median and 90% band', 2);
%! assert (l, {'Responses to a shock;', 'median and 90% band'});
%!test
%! assert (heading_lines ('short', 10), {'short'});
%!test
%! l = heading_lines ('aaaa bbbb cccc dddd dddd', 0.75);
%! assert (l, {'aaaa', 'bbbb', 'cccc', 'dddd dddd'});
