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
%   year + (month - 1)/12 and year + (quarter - 1)/4. Without time columns
%   dates is 1:T. The other columns form Y (T-by-n), named by names
%   (1-by-n cellstr).
%
%   Errors (identifier ariw:badCsv) name the file, the line and the column:
%   a file that cannot be read, a missing header, a line with the wrong
%   number of fields or a quote that is not closed, a field that is not a
%   number (a non-numeric column), and a file with no series.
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
  text = fread (fid, Inf, '*char').';
  fclose (fid);
  % A UTF-8 byte-order mark (spreadsheet exports write one) is not part of
  % the first column's name.
  if (numel (text) >= 3 && isequal (double (text(1:3)), [239 187 191]))
    text = text(4:end);
  end
  lines = regexp (text, '\r?\n', 'split');
  keep = ~cellfun (@(l) all (isspace (l)), lines);
  lineno = find (keep);
  lines = lines(keep);
  if (isempty (lines))
    error ('ariw:badCsv', 'ariw_read_csv: %s is empty; a header row naming the columns is needed', file);
  end
  [header, bad] = split_fields (lines{1});
  quote_check (bad, file, lineno(1));
  m = numel (header);
  if (any (cellfun (@isempty, header)) || all (~isnan (str2double (header))))
    error ('ariw:badCsv', 'ariw_read_csv: %s: line %d is not a header row of column names', file, lineno(1));
  end
  T = numel (lines) - 1;
  fields = cell (T, m);
  for r = 1:T
    [f, bad] = split_fields (lines{r+1});
    quote_check (bad, file, lineno(r+1));
    if (numel (f) ~= m && m == 1 && any (lines{1} == ';'))
      error ('ariw:badCsv', ['ariw_read_csv: %s: line %d separates its fields with '';''; ', ...
             'ariw_read_csv reads comma-separated files with a point as the decimal mark'], file, lineno(1));
    elseif (numel (f) ~= m)
      error ('ariw:badCsv', 'ariw_read_csv: %s: line %d has %d fields; the header has %d', ...
             file, lineno(r+1), numel (f), m);
    end
    fields(r,:) = f;
  end
  lname = lower (header);
  time_cols = ismember (lname, {'year', 'quarter', 'month', 'date', 'time'});
  V = NaN (T, m);
  for j = 1:m
    col = fields(:,j);
    v = str2double (col);
    % str2double drops every comma: only thousands separators are meant so
    % ("1,5" is not 15)
    comma = ~cellfun (@isempty, strfind (col, ','));
    v(comma & cellfun (@isempty, regexp (col, '^[+-]?\d{1,3}(,\d{3})+(\.\d*)?([eE][+-]?\d+)?$', 'once'))) = NaN;
    blank = cellfun (@isempty, col);
    bad = isnan (v) & ~blank & ~strcmpi (col, 'nan');
    if (time_cols(j) && any (bad))
      [v, bad] = text_dates (col, v, bad);
    end
    if (any (bad))
      r = find (bad, 1);
      error ('ariw:badCsv', 'ariw_read_csv: %s: column ''%s'' is not numeric (line %d: ''%s'')', ...
             file, header{j}, lineno(r+1), col{r});
    end
    V(:,j) = v;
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

%!error <line 1 separates its fields with ';'> f = write_tmp ("gdp;infl\n1,5;2,0\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <line 3 has 3 fields; the header has 2> f = write_tmp ("a,b\n1,2\n1,2,3\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <column 'b' is not numeric \(line 3: 'x'\)> f = write_tmp ("a,b\n1,2\n1,x\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <column 'GDP, real' is not numeric \(line 2: '1,5'\)> f = write_tmp ("\"GDP, real\",b\n\"1,5\",2\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <line 3 has a quote that is not closed> f = write_tmp ("a,b\n1,2\n\"1,2\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <is not a header row> f = write_tmp ("1,2\n1,2\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
%!error <cannot open> ariw_read_csv ("/nonexistent/file.csv")
%!error <has no series> f = write_tmp ("year,quarter\n1,2\n"); unwind_protect, ariw_read_csv (f); unwind_protect_cleanup, unlink (f); end_unwind_protect
