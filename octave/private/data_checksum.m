% DATA_CHECKSUM  SHA-256 of the data a run of ariw_estimate estimates on:
% the bytes of y and x (with their sizes), the dates and the series names.
% Files from runs on other data (another CSV, other lags or exogenous
% columns) get another checksum.
%
%   s = data_checksum (model)
function s = data_checksum (model)
  bytes = @(v) typecast (double (v(:)).', 'uint8');
  names = sprintf ('%s\n', model.names{:});
  b = [bytes([size(model.y), size(model.x)]), bytes(model.y), bytes(model.x), ...
       bytes(model.dates), uint8(names)];
  s = hash ('sha256', char (b));
end

%!test
%! m = struct ('y', [1 2; 3 4; 5 6], 'x', [0; 1; 2], 'dates', (1:3).', 'names', {{'a', 'b'}});
%! s = data_checksum (m);
%! assert (ischar (s) && numel (s) == 64);
%! assert (data_checksum (m), s);
%! % any change of a value, a shape, a date or a name changes it
%! m2 = m; m2.y(2, 1) = 3 + eps (3);           assert (! strcmp (data_checksum (m2), s));
%! m2 = m; m2.y = reshape (m.y, 2, 3);           assert (! strcmp (data_checksum (m2), s));
%! m2 = m; m2.x = [m.x, m.x];                    assert (! strcmp (data_checksum (m2), s));
%! m2 = m; m2.dates(3) = 4;                      assert (! strcmp (data_checksum (m2), s));
%! m2 = m; m2.names = {'a', 'c'};                assert (! strcmp (data_checksum (m2), s));
