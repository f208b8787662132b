% INDEX_TEXT  The subscript of linear position k in an array of size sz,
% as the text '(2,5,3)'; a vector gets one subscript, '(7)'.
function s = index_text (sz, k)
  if (numel (sz) == 2 && any (sz == 1))
    s = sprintf ('(%d)', k);
    return;
  end
  sub = cell (1, numel (sz));
  [sub{:}] = ind2sub (sz, k);
  s = sprintf ('%d,', sub{:});
  s = ['(' s(1:end-1) ')'];
end
