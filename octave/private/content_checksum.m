% s = content_checksum (v)
% SHA-256 (64 hexadecimal digits) of the content of V: its class, size
% and bytes, recursively through structs (field names in order) and cells.
% A value read back from a file gets the checksum it had when it was
% saved only if every bit survived, so save_verified stores it beside the
% variables and load_verified checks it.
function s = content_checksum (v)
  s = hash ('sha256', char (value_bytes (v)));
end

function b = value_bytes (v)
  head = uint8 (sprintf ('%s[%s]', class (v), sprintf ('%d,', size (v))));
  if (isstruct (v))
    names = fieldnames (v);
    parts = cell (1, 1 + numel (v) * numel (names));
    parts{1} = uint8 (sprintf ('%s;', names{:}));
    k = 1;
    for e = 1:numel (v)
      for f = 1:numel (names)
        k = k + 1;
        parts{k} = value_bytes (v(e).(names{f}));
      end
    end
    b = [head, parts{:}];
  elseif (iscell (v))
    parts = cellfun (@value_bytes, v(:).', 'UniformOutput', false);
    b = [head, parts{:}];
  elseif (isnumeric (v))
    if (isreal (v))
      b = [head, typecast(v(:).', 'uint8')];
    else
      b = [head, typecast(real (v(:)).', 'uint8'), typecast(imag (v(:)).', 'uint8')];
    end
  elseif (ischar (v) || islogical (v))
    b = [head, uint8(v(:).')];
  elseif (isa (v, 'function_handle'))
    b = [head, uint8(func2str (v))];
  else
    error ('ariw:badType', 'content_checksum: values of class %s are not supported', class (v));
  end
end

%!test
%! v = struct ('a', {1, 'x'}, 'b', {{int8([1 2]), true}, struct('c', 1+2i)});
%! s = content_checksum (v);
%! assert (ischar (s) && numel (s) == 64 && strcmp (content_checksum (v), s));
%! ## any change of a bit, a class, a shape, a field name or a field order changes it
%! w = v; w(1).a = 1 + eps;                  assert (! strcmp (content_checksum (w), s));
%! w = v; w(2).b.c = 1 + 2.5i;               assert (! strcmp (content_checksum (w), s));
%! w = v; w(1).b{1} = int16 ([1 2]);         assert (! strcmp (content_checksum (w), s));
%! w = v; w(1).b{1} = int8 ([1; 2]);         assert (! strcmp (content_checksum (w), s));
%! w = v; w(1).b{2} = 1;                     assert (! strcmp (content_checksum (w), s));
%! w = orderfields (v, [2 1]);               assert (! strcmp (content_checksum (w), s));
%! w = cell2struct (struct2cell (v), {'a', 'd'}, 1); assert (! strcmp (content_checksum (w), s));
%! ## a value split differently between two fields differs too
%! assert (! strcmp (content_checksum ({'ab', ''}), content_checksum ({'a', 'b'})));
