% ROW_LIST  The rows r as the text of a message: 'row 3', 'rows 12, 13', or
% the first ten and their number, 'rows 1, 2, ..., 10, ... (25 rows)'.
function s = row_list (r)
  first = r(1:min (end, 10));
  s = strjoin (arrayfun (@(k) sprintf ('%d', k), first(:)', 'UniformOutput', false), ', ');
  if (numel (r) > 10)
    s = sprintf ('%s, ... (%d rows)', s, numel (r));
  end
  if (numel (r) == 1)
    s = ['row ' s];
  else
    s = ['rows ' s];
  end
end

%!assert (row_list (3), 'row 3')
%!assert (row_list ([12; 13]), 'rows 12, 13')
%!assert (row_list (1:25), 'rows 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, ... (25 rows)')
