% ARIW_READ_CSV  Read a table of series from a CSV file with a header row.
%
%   [Y, names, dates] = ariw_read_csv (file)
%
%   The first line names the columns (comma-separated, optionally in double
%   quotes); every further non-empty line is one observation with as many
%   fields. A field in double quotes may contain commas, and "" in it stands
%   for one quote; it ends on its line. Numeric fields are read as numbers
%   (commas only as thousands separators, as in "1,234.5"), an empty field as NaN.
%   Lines may end in LF or CRLF; a UTF-8 byte-order mark is skipped.
%
%   Columns named year, quarter, month, date or time (any case) are time
%   columns, not series: dates (T-by-1) is year + (quarter - 1)/4,
%   year + (month - 1)/12, or the numeric value of a date or time column;
%   text dates of the forms 1984-07-01, 1984-07 and 1984Q3 are read as
%   year + (month - 1)/12 and year + (quarter - 1)/4. A column of such
%   text dates is a time column whatever its header (period, quarter_end,
%   ...), and gives dates when no column is named as above. Without time
%   columns dates is 1:T. The other columns form Y (T-by-n), named by names
%   (1-by-n cellstr).
%
%   Errors (identifier ariw:badCsv) name the file, the line and the column:
%   a file that cannot be read; bytes that are not UTF-8 text (Latin-1,
%   UTF-16, NUL bytes: save the file as UTF-8); a missing header or no data
%   rows after it; a line with the wrong number of fields or a quote that
%   is not closed; a field that is not a number (a non-numeric column) or
%   looks like a complex number (1+2i, 3j); a file with no series.
%
%   Files of plain numbers are read in one pass over their text (a million
%   rows of four columns in about a second, holding about 3 times the
%   file's size; bench/read_csv_bench.m); other files field by field.
%
%   Example:
%     [Y, names, dates] = ariw_read_csv ('examples/data/macrodata.csv');
%
%   See also ariw_estimate.
function [Y, names, dates] = ariw_read_csv (file)
  if (nargin ~= 1 || ~ischar (file))
    usage_error ('ariw_read_csv');
  end
  [fid, msg] = fopen (file, 'r');
  if (fid < 0)
    error ('ariw:badCsv', 'ariw_read_csv: cannot open %s: %s', file, msg);
  end
  bytes = fread (fid, Inf, '*uint8').';
  fclose (fid);
  text = decode_text (bytes, file);
  clear bytes;
  % Lines end in LF, CRLF or (old Mac files) CR alone. (Comparisons with
  % characters, not numbers: text == 10 would make a copy of doubles.)
  LF = char (10); CR = char (13);
  cr = find (text == CR);
  if (~isempty (cr))
    crlf = cr(cr < numel (text));
    crlf = crlf(text(crlf + 1) == LF);
    text(crlf) = [];
    text(text == CR) = LF;
  end
  nl = find (text == LF);
  starts = [1, nl + 1];
  ends = [nl - 1, numel(text)];
  % blank lines: empty, or only white space (only lines that start with
  % white space are looked at one by one)
  blank = ends < starts;
  for r = find (~blank & isspace (text(min (starts, numel (text)))))
    blank(r) = all (isspace (text(starts(r):ends(r))));
  end
  lineno = find (~blank);
  if (isempty (lineno))
    error ('ariw:badCsv', 'ariw_read_csv: %s is empty; a header row naming the columns is needed', file);
  end
  [header, bad] = split_fields (text(starts(lineno(1)):ends(lineno(1))));
  quote_check (bad, file, lineno(1));
  m = numel (header);
  if (any (cellfun (@isempty, header)) || all (~isnan (str2double (header))))
    error ('ariw:badCsv', 'ariw_read_csv: %s: line %d is not a header row of column names', file, lineno(1));
  end
  T = numel (lineno) - 1;
  if (T == 0)
    error ('ariw:badCsv', 'ariw_read_csv: %s: line %d is a header row, but no data rows follow', file, lineno(1));
  end
  lname = lower (header);
  time_cols = ismember (lname, {'year', 'quarter', 'month', 'date', 'time'});
  V = scan_numbers (text, starts(lineno(2:end)), ends(lineno(2:end)), m);
  dated = false (1, m);
  if (isempty (V))
    line = @(r) text(starts(lineno(r)):ends(lineno(r)));
    [V, dated] = field_numbers (line, T, header, time_cols, file, lineno);
    time_cols = time_cols | dated;
  end
  if (~any (~time_cols))
    error ('ariw:badCsv', 'ariw_read_csv: %s has no series, only time columns', file);
  end
  Y = V(:, ~time_cols);
  names = header(~time_cols);
  dates = (1:T)';
  get = @(name) V(:, strcmp (lname, name));
  if (any (strcmp (lname, 'year')))
    dates = get ('year');
    if (any (strcmp (lname, 'quarter')))
      dates = dates + (get ('quarter') - 1) / 4;
    elseif (any (strcmp (lname, 'month')))
      dates = dates + (get ('month') - 1) / 12;
    end
  elseif (any (strcmp (lname, 'date')))
    dates = get ('date');
  elseif (any (strcmp (lname, 'time')))
    dates = get ('time');
  elseif (any (dated))
    dates = V(:, find (dated, 1));
  end
end

% The bytes as text: a UTF-8 byte-order mark is dropped (spreadsheet exports
% write one); UTF-16, NUL bytes and bytes that are not UTF-8 are refused,
% naming the line.
function text = decode_text (b, file)
  if (numel (b) >= 2 && (isequal (b(1:2), uint8 ([255 254])) || isequal (b(1:2), uint8 ([254 255]))))
    error ('ariw:badCsv', 'ariw_read_csv: %s: line 1: the file is UTF-16 text; save it as UTF-8 (or ASCII) text', file);
  end
  if (numel (b) >= 3 && isequal (b(1:3), uint8 ([239 187 191])))
    b = b(4:end);
  end
  at = find (b == 0, 1);
  if (~isempty (at))
    error ('ariw:badCsv', 'ariw_read_csv: %s: line %d holds a NUL byte: it is not a text file', ...
           file, 1 + sum (b(1:at) == 10));
  end
  at = utf8_error (b);
  if (at > 0)
    error ('ariw:badCsv', ['ariw_read_csv: %s: line %d is not UTF-8 text (byte 0x%02X); ', ...
           'save the file as UTF-8 (or ASCII) text'], file, 1 + sum (b(1:at) == 10), b(at));
  end
  text = char (b);
end

% Position of the first byte that is not part of a well-formed UTF-8
% sequence (no overlong forms, surrogates or code points above U+10FFFF);
% 0 when there is none. Only the bytes above 127 are looked at.
function at = utf8_error (b)
  high = find (b >= 128);
  at = 0; k = 1; n = numel (b);
  while (k <= numel (high))
    p = high(k); c = double (b(p));
    if (c >= 194 && c <= 223)
      len = 2; lo = 128; hi = 191;
    elseif (c >= 224 && c <= 239)
      len = 3; lo = 128 + 32 * (c == 224); hi = 191 - 32 * (c == 237);
    elseif (c >= 240 && c <= 244)
      len = 4; lo = 128 + 16 * (c == 240); hi = 191 - 48 * (c == 244);
    else
      at = p; return;
    end
    if (p + len - 1 > n || b(p+1) < lo || b(p+1) > hi || any (b(p+2:p+len-1) < 128 | b(p+2:p+len-1) > 191))
      at = p; return;
    end
    k = k + len;       % the continuation bytes are the next entries of high
  end
end

% The data lines (text from STARTS to ENDS) when they hold nothing but
% numbers separated by commas (the common, large case): sscanf with m
% comma-separated numbers per cycle, over chunks of whole lines (so that a
% large file is held about once), stops at the first field that is not
% exactly one number (text, quotes, an empty field, "1-2", a line with too
% few fields). So m numbers per line of a chunk and nothing but white space
% after them mean every line is m numbers; otherwise [] and field_numbers
% reads the fields one by one and names what is wrong.
function V = scan_numbers (text, starts, ends, m)
  T = numel (starts);
  V = zeros (m, T);
  format = [repmat('%f,', 1, m - 1), '%f'];
  r1 = 1;
  while (r1 <= T)
    r2 = max (r1, find (ends <= starts(r1) + 2^22, 1, 'last'));
    chunk = text(starts(r1):ends(r2));
    want = m * (r2 - r1 + 1);
    [v, count, ~, next] = sscanf (chunk, format, want + 1);
    if (count ~= want || ~all (isspace (chunk(next:end))))
      V = [];
      return;
    end
    V(:, r1:r2) = reshape (v, m, []);
    r1 = r2 + 1;
  end
  V = V.';
end

% The fields of each data line, checked and read one by one; DATED marks the
% columns (whatever their header) whose every field is a date (1974Q1,
% 1974-03, 1974-03-31), read as year + (quarter - 1)/4 or (month - 1)/12.
function [V, dated] = field_numbers (line, T, header, time_cols, file, lineno)
  m = numel (header);
  fields = cell (T, m);
  for r = 1:T
    [f, bad] = split_fields (line (r + 1));
    quote_check (bad, file, lineno(r+1));
    if (numel (f) ~= m && m == 1 && any (line (1) == ';'))
      error ('ariw:badCsv', ['ariw_read_csv: %s: line %d separates its fields with '';''; ', ...
             'ariw_read_csv reads comma-separated files with a point as the decimal mark'], file, lineno(1));
    elseif (numel (f) ~= m)
      error ('ariw:badCsv', 'ariw_read_csv: %s: line %d has %d fields; the header has %d', ...
             file, lineno(r+1), numel (f), m);
    end
    fields(r,:) = f;
  end
  V = NaN (T, m);
  dated = false (1, m);
  for j = 1:m
    col = fields(:,j);
    v = str2double (col);
    % str2double drops every comma: only thousands separators are meant so
    % ("1,5" is not 15)
    comma = ~cellfun (@isempty, strfind (col, ','));
    v(comma & cellfun (@isempty, regexp (col, '^[+-]?\d{1,3}(,\d{3})+(\.\d*)?([eE][+-]?\d+)?$', 'once'))) = NaN;
    blank = cellfun (@isempty, col);
    cplx = (imag (v) ~= 0) | (~isnan (v) & ~cellfun (@isempty, regexpi (col, '[ij]$', 'once')));
    if (any (cplx))
      r = find (cplx, 1);
      error ('ariw:badCsv', 'ariw_read_csv: %s: column ''%s'' holds a complex number (line %d: ''%s''); only real numbers are read', ...
             file, header{j}, lineno(r+1), col{r});
    end
    v = real (v);
    bad = isnan (v) & ~blank & ~strcmpi (col, 'nan');
    if (any (bad))
      [w, wbad] = text_dates (col, v, bad);
      if (time_cols(j))
        v = w; bad = wbad;
      elseif (~any (wbad) && all (bad | blank))
        v = w; bad = wbad; dated(j) = true;     % a column of dates, whatever its name
      end
    end
    if (any (bad))
      r = find (bad, 1);
      error ('ariw:badCsv', 'ariw_read_csv: %s: column ''%s'' is not numeric (line %d: ''%s'')', ...
             file, header{j}, lineno(r+1), col{r});
    end
    V(:,j) = v;
  end
end

% Fields of one line, separated by commas outside double quotes: a field
% in quotes may hold commas, and "" in it stands for one quote. BAD is
% true when a quote is not closed or text follows a closing quote.
function [f, bad] = split_fields (line)
  bad = false;
  if (~any (line == '"'))
    f = strtrim (strsplit (line, ',', 'CollapseDelimiters', false));
    return;
  end
  f = {}; k = 1; m = numel (line);
  while (true)
    while (k <= m && isspace (line(k)))
      k = k + 1;
    end
    if (k <= m && line(k) == '"')
      [tok, e] = regexp (line(k:end), '^"((?:[^"]|"")*)"\s*', 'tokens', 'end', 'once');
      if (isempty (tok))
        bad = true; return;
      end
      field = strrep (tok{1}, '""', '"');
      k = k + e;
      if (k <= m && line(k) ~= ',')
        bad = true; return;
      end
    else
      e = find (line(k:end) == ',', 1) + k - 1;
      if (isempty (e))
        e = m + 1;
      end
      field = strtrim (line(k:e-1));
      k = e;
    end
    f{end+1} = field;
    k = k + 1;      % past the comma
    if (k > m + 1)
      break;
    end
  end
end

function quote_check (bad, file, lineno)
  if (bad)
    error ('ariw:badCsv', 'ariw_read_csv: %s: line %d has a quote that is not closed or text after a closing quote', ...
           file, lineno);
  end
end

% Text dates: 1984-07-01 or 1984-07 (year + (month - 1)/12), 1984Q3 or 1984-Q3.
function [v, bad] = text_dates (col, v, bad)
  for r = find (bad)'
    t = regexp (col{r}, '^(\d{4})-(\d{1,2})(-\d{1,2})?$', 'tokens', 'once');
    if (~isempty (t))
      v(r) = str2double (t{1}) + (str2double (t{2}) - 1) / 12; bad(r) = false;
      continue;
    end
    t = regexp (col{r}, '^(\d{4})-?[Qq]([1-4])$', 'tokens', 'once');
    if (~isempty (t))
      v(r) = str2double (t{1}) + (str2double (t{2}) - 1) / 4; bad(r) = false;
    end
  end
end

%!function f = write_tmp (text)
%!  f = [tempname() ".csv"]; fid = fopen (f, "w"); fputs (fid, text); fclose (fid);
%!endfunction

%!test
%! ## a spreadsheet export: byte-order mark, CRLF line ends
%! f = write_tmp ([char([239 187 191]) "year,quarter,gdp\r\n2000,1,1.5\r\n2000,2,1.7\r\n"]);
%! unwind_protect
%!   [Y, names, dates] = ariw_read_csv (f);
%!   assert (names, {"gdp"});
%!   assert (dates, [2000; 2000.25]);
%!   assert (Y, [1.5; 1.7]);
%! unwind_protect_cleanup
%!   unlink (f);
%! end_unwind_protect

%!test
%! f = write_tmp ("\"year\",\"quarter\",\"gdp\",\"infl\"\n1959,1,1.5,2\r\n1959,2,,3\n\n1960,1,2.5e1,NaN\n");
%! [Y, names, dates] = ariw_read_csv (f); unlink (f);
%! assert (names, {"gdp", "infl"});
%! assert (Y, [1.5 2; NaN 3; 25 NaN]);
%! assert (dates, [1959; 1959.25; 1960]);

%!test
%! ## Quoted fields may hold commas and doubled quotes; fields keep their
%! ## places, empty ones included.
%! f = write_tmp ("year,\"GDP, real\",\"the \"\"CPI\"\"\" , x\n2000,\"1.5\",,\"4\"\n2001 , \"-1,234.5\" ,\"\", 5\n");
%! [Y, names, dates] = ariw_read_csv (f); unlink (f);
%! assert (names, {"GDP, real", "the \"CPI\"", "x"});
%! assert (Y, [1.5 NaN 4; -1234.5 NaN 5]);
%! assert (dates, [2000; 2001]);

%!test
%! f = write_tmp ("date,a\n1984-07-01,1\n1984-10,2\n1985Q1,3\n");
%! [Y, names, dates] = ariw_read_csv (f); unlink (f);
%! assert (dates, [1984.5; 1984.75; 1985], 1e-12);
%! f = write_tmp ("a,b\n1,2\n3,4\n");
%! [Y, names, dates] = ariw_read_csv (f); unlink (f);
%! assert (Y, [1 2; 3 4]); assert (dates, [1; 2]);

%!test
%! ## The real data file of the demo.
%! [Y, names, dates] = ariw_read_csv (fullfile (fileparts (which ("ariw_read_csv")), "..", "examples", "data", "macrodata.csv"));
%! assert (size (Y), [203, 12]);
%! assert (names([1 8 12]), {"realgdp", "tbilrate", "realint"});
%! assert (dates([1 end]), [1959; 2009.5]);

%!test
%! ## Bytes that are not CSV text, complex-looking fields and a file without
%! ## data rows: ariw:badCsv naming the file, the line and what is wrong.
%! cases = {["a,Zins" char(233) "\n1,2\n"],           "line 1 is not UTF-8 text \\(byte 0xE9\\)";
%!          ["a,b\n1,2\n3," char([195 40]) "\n"],     "line 3 is not UTF-8 text";
%!          ["a,b\n1,2\n" char([237 160 128]) "\n"],  "line 3 is not UTF-8 text";
%!          [char([255 254]) "a\0,\0b\0\n\0"],         "line 1: the file is UTF-16 text";
%!          [char([254 255]) "\0a\0,\0b\n"],           "line 1: the file is UTF-16 text";
%!          ["a,b\n1,2\n3,4\0\n"],                    "line 3 holds a NUL byte";
%!          "a,b\n1,2\n1,1+2i\n",                     "column 'b' holds a complex number \\(line 3: '1\\+2i'\\)";
%!          "a,b\n3j,2\n",                            "column 'a' holds a complex number \\(line 2: '3j'\\)";
%!          "a,b\n1,2\n\"1+0i\",2\n",                 "column 'a' holds a complex number \\(line 3";
%!          "a,b\n",                                  "line 1 is a header row, but no data rows follow";
%!          "\n\na,b\n  \n\r\n",                      "line 3 is a header row, but no data rows follow";
%!          "a,b\n1,2\n3,4,\n",                       "line 3 has 3 fields";
%!          "a,b\n1,2\n1-2,,\n",                      "line 3 has 3 fields";
%!          "a,b\n1,2\n1-2,3\n",                      "column 'a' is not numeric \\(line 3: '1-2'\\)";
%!          "a,b\n1,2\n0x1A,3\n",                     "column 'a' is not numeric \\(line 3: '0x1A'\\)";
%!          "a,b\n1,2\n3,4x\n",                       "column 'b' is not numeric \\(line 3: '4x'\\)"};
%! for k = 1:rows (cases)
%!   f = write_tmp (cases{k,1});
%!   unwind_protect
%!     try
%!       ariw_read_csv (f);
%!       error ("case %d: no error", k);
%!     catch err
%!       assert (err.identifier, "ariw:badCsv", sprintf ("case %d: %s", k, err.message));
%!       assert (! isempty (regexp (err.message, ["^ariw_read_csv: " regexptranslate("escape", f) ".*" cases{k,2}], "once")), ...
%!               sprintf ("case %d: %s", k, err.message));
%!     end_try_catch
%!   unwind_protect_cleanup
%!     unlink (f);
%!   end_unwind_protect
%! endfor

%!test
%! ## Any bytes give data or ariw:badCsv naming the file: random bytes, and a
%! ## valid file with bytes changed, dropped or inserted at random.
%! old = rand ("state"); rand ("state", 7);
%! good = sprintf ("year,\"a b\",c\n%d,%.3f,%g\n", [1990:2009; randn(2, 20)]);
%! unwind_protect
%!   for k = 1:300
%!     if (k <= 100)
%!       b = char (floor (256 * rand (1, floor (60 * rand ()) + 1)));
%!     else
%!       b = good; at = floor (numel (b) * rand (1, 3)) + 1;
%!       b(at(1)) = char (floor (256 * rand ()));
%!       b(at(2)) = [];
%!       b = [b(1:at(3)-1), char(floor (256 * rand ())), b(at(3):end)];
%!     end
%!     f = write_tmp (b);
%!     try
%!       [Y, names, dates] = ariw_read_csv (f);
%!       assert (isreal (Y) && size (Y, 1) == numel (dates) && numel (names) == size (Y, 2) && size (Y, 1) >= 1);
%!     catch err
%!       assert (err.identifier, "ariw:badCsv", err.message);
%!       assert (! isempty (strfind (err.message, f)), err.message);
%!     end_try_catch
%!     unlink (f);
%!   endfor
%! unwind_protect_cleanup
%!   rand ("state", old);
%! end_unwind_protect

%!test
%! ## Date columns are found by their content, whatever their header; lines
%! ## may end in CR alone; UTF-8 names are kept.
%! cases = {"period,a\n1974Q1,1\n1974Q2,2\n1974q3,3\n", [1974; 1974.25; 1974.5];
%!          "when,a\n1974-03,1\n1974-04,2\n1974-05,3\n", 1974 + [2; 3; 4] / 12;
%!          "a,day\n1,1974-03-31\n2,1974-04-30\n3,1974-05-31\n", 1974 + [2; 3; 4] / 12;
%!          "\"d\",a\r1974-Q1,1\r1974-Q2,2\r1974-Q3,3\r", [1974; 1974.25; 1974.5]};
%! for k = 1:rows (cases)
%!   f = write_tmp (cases{k,1});
%!   [Y, names, dates] = ariw_read_csv (f); unlink (f);
%!   assert (names, {"a"}); assert (Y, [1; 2; 3]); assert (dates, cases{k,2}, 1e-12);
%! endfor
%! f = write_tmp (["Zins" char([195 169]) ",b\n1,2\n"]);
%! [Y, names] = ariw_read_csv (f); unlink (f);
%! assert (names{1}, ["Zins" char([195 169])]);

%!test
%! ## Plain numeric files (read in one pass, here over several chunks) and
%! ## the same numbers written otherwise (spaces, blank lines: read field by
%! ## field) agree with str2double.
%! X = [round(1e4 * randn(120000, 2)) / 1e4, 10 .^ randi([-20 20], 120000, 1), -(1:120000)'];
%! plain = sprintf ("%.17g,%.6e,%.17g,%d\n", X.');
%! Z = str2double (reshape (strsplit (strrep (plain(1:end-1), "\n", ","), ","), 4, []).');
%! f = write_tmp (["a,b,c,d\r\n" strrep(plain, "\n", "\r\n")]);
%! Y1 = ariw_read_csv (f); unlink (f);
%! assert (isequal (Y1, Z));
%! cut = strfind (plain, "\n")([50 3000]);
%! f = write_tmp (["a,b,c,d\n\n" regexprep(plain(1:cut(1)), ",", " , ") "\n\n" plain(cut(1)+1:cut(2))]);
%! Y2 = ariw_read_csv (f); unlink (f);
%! assert (isequal (Y2, Z(1:3000,:)));
%! ## a bad field deep in a file is found with its line
%! bad = plain(1:cut(2)); at = cut(1); bad = [bad(1:at) "1,2,3e,4\n" bad(at+1:end)];
%! f = write_tmp (["a,b,c,d\n" bad]);
%! unwind_protect
%!   try
%!     ariw_read_csv (f);
%!     error ("no error");
%!   catch err
%!     assert (! isempty (strfind (err.message, "column 'c' is not numeric (line 52: '3e')")), err.message);
%!   end_try_catch
%! unwind_protect_cleanup
%!   unlink (f);
%! end_unwind_protect

%!error <line 1 separates its fields with ';'> f = write_tmp ("gdp;infl\n1,5;2,0\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <line 3 has 3 fields; the header has 2> f = write_tmp ("a,b\n1,2\n1,2,3\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <column 'b' is not numeric \(line 3: 'x'\)> f = write_tmp ("a,b\n1,2\n1,x\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <column 'GDP, real' is not numeric \(line 2: '1,5'\)> f = write_tmp ("\"GDP, real\",b\n\"1,5\",2\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <line 3 has a quote that is not closed> f = write_tmp ("a,b\n1,2\n\"1,2\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <is not a header row> f = write_tmp ("1,2\n1,2\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <cannot open> ariw_read_csv ("/nonexistent/file.csv")
%!error <has no series> f = write_tmp ("year,quarter\n1,2\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
