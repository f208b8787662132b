% SIZE_TEXT  The extents of x as the text '40-by-50' (or '2-by-2-by-40').
function s = size_text (x)
  s = sprintf ('%d-by-', size (x));
  s = s(1:end-4);
end
