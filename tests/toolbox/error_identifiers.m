% ERROR_IDENTIFIERS  Checks docs/toolbox.md's table of the identifiers each
% public toolbox function can raise against the code: a function can raise
% what its own file raises and what every toolbox function it calls raises,
% directly or through others (input_error (fname, 'kind', ...) raises
% ariw:kind; error ('ariw:...') and warning ('ariw:...') raise theirs).
% Every row must list exactly that set, every function that raises
% anything must have a row, and every identifier the page names must occur
% in the code. error_identifiers (root, 'print') prints the rows as the
% code has them.
%
%   error_identifiers (root)
%   error_identifiers (root, 'print')
function error_identifiers (root, mode)
  [raised, warned, calls, public] = scan (fullfile (root, 'octave'));
  rows = struct ('name', {}, 'errors', {}, 'warnings', {});
  for k = 1:numel (public)
    reach = closure (public{k}, calls);
    e = row_unique ([cellfun(@(n) raised.(n), reach, 'UniformOutput', false){:}]);
    w = row_unique ([cellfun(@(n) warned.(n), reach, 'UniformOutput', false){:}]);
    if (~isempty (e) || ~isempty (w))
      rows(end+1) = struct ('name', public{k}, 'errors', {e}, 'warnings', {w});
    end
  end
  if (nargin > 1 && strcmp (mode, 'print'))
    for r = rows
      printf ('| `%s` | %s | %s |\n', r.name, id_list (r.errors), id_list (r.warnings));
    end
    return;
  end
  text = fileread (fullfile (root, 'docs', 'toolbox.md'));
  doc = documented (text);
  problems = {};
  for r = rows
    if (~isfield (doc, r.name))
      problems{end+1} = sprintf ('%s raises %s but has no row', r.name, id_list ([r.errors r.warnings]));
      continue;
    end
    problems = [problems, differences(r.name, 'errors', r.errors, doc.(r.name).errors), ...
                differences(r.name, 'warnings', r.warnings, doc.(r.name).warnings)];
    doc = rmfield (doc, r.name);
  end
  for f = fieldnames (doc).'
    problems{end+1} = sprintf ('%s has a row but raises nothing', f{1});
  end
  all_code = unique ([struct2cell(raised){:}, struct2cell(warned){:}]);
  named = unique (regexp (text, 'ariw:\w+', 'match'));
  for id = setdiff (named, all_code)
    problems{end+1} = sprintf ('docs/toolbox.md names %s, which no toolbox function raises', id{1});
  end
  if (~isempty (problems))
    error ('docs/toolbox.md disagrees with the code:\n  %s', strjoin (problems, sprintf ('\n  ')));
  end
  printf ('%d functions, %d identifiers: docs/toolbox.md agrees with the code\n', numel (rows), numel (all_code));
end

% For each file of the toolbox (octave/*.m and octave/private/*.m, by
% name): the identifiers it raises as errors and as warnings, and the
% toolbox functions it names in its code (strings and comments left out).
function [raised, warned, calls, public] = scan (folder)
  files = [dir(fullfile (folder, '*.m')); dir(fullfile (folder, 'private', '*.m'))];
  names = regexprep ({files.name}, '\.m$', '');
  public = setdiff (regexprep ({dir(fullfile (folder, '*.m')).name}, '\.m$', ''), {'Contents'});
  raised = cell (1, numel (files)); warned = raised; calls = raised;
  for k = 1:numel (files)
    code = code_lines (fileread (fullfile (files(k).folder, files(k).name)));
    ids = [regexp(code, 'error\s*\(\s*''(ariw:\w+)''', 'tokens'), ...
           regexp(code, 'input_error\s*\([^,]+,\s*''(\w+)''', 'tokens')];
    ids = cellfun (@(t) t{1}, ids, 'UniformOutput', false);
    bare_kind = cellfun ('isempty', regexp (ids, '^ariw:', 'once'));
    ids(bare_kind) = strcat ('ariw:', ids(bare_kind));
    raised{k} = reshape (unique (ids), 1, []);
    w = regexp (code, 'warning\s*\(\s*''(ariw:\w+)''', 'tokens');
    warned{k} = reshape (unique (cellfun (@(t) t{1}, w, 'UniformOutput', false)), 1, []);
    bare = regexprep (code, '(?<=[\s(\[{,=;]|^)''([^''\n]|'''')*''', '''''', 'lineanchors');
    bare = regexprep (bare, '%[^\n]*', '');
    words = unique (regexp (bare, '[A-Za-z]\w*', 'match'));
    calls{k} = find (ismember (names, setdiff (words, names(k))));
  end
  raised = cell2struct (raised, names, 2);
  warned = cell2struct (warned, names, 2);
  calls = cell2struct (cellfun (@(c) names(c), calls, 'UniformOutput', false), names, 2);
end

% The code of a file: without its test blocks and comment lines, with
% continued lines joined.
function code = code_lines (text)
  lines = strsplit (text, sprintf ('\n'));
  lines = lines(cellfun ('isempty', regexp (lines, '^\s*%', 'once')));
  code = strjoin (lines, sprintf ('\n'));
  code = regexprep (code, '\.\.\.[^\n]*\n\s*', ' ');
end

% The functions name reaches: itself and, transitively, those it calls.
function reach = closure (name, calls)
  reach = {name};
  todo = {name};
  while (~isempty (todo))
    next = calls.(todo{1});
    todo(1) = [];
    new = setdiff (next, reach);
    reach = [reach, new];
    todo = [todo, new];
  end
end

% The rows of the table under the heading "Errors and warnings of each
% function": | `name` | errors | warnings |.
function doc = documented (text)
  doc = struct ();
  at = strfind (text, '## Errors and warnings of each function');
  if (isempty (at))
    error ('docs/toolbox.md has no section "Errors and warnings of each function"');
  end
  section = text(at(1):end);
  next = regexp (section(4:end), '\n## ', 'once');
  if (~isempty (next))
    section = section(1:next + 3);
  end
  rows = regexp (section, '\n\| `(\w+)` \|([^|\n]*)\|([^|\n]*)\|', 'tokens');
  for k = 1:numel (rows)
    r = rows{k};
    doc.(r{1}) = struct ('errors', {unique(regexp (r{2}, 'ariw:\w+', 'match'))}, ...
                         'warnings', {unique(regexp (r{3}, 'ariw:\w+', 'match'))});
  end
end

function p = differences (name, what, code, doc)
  p = {};
  if (~isempty (setdiff (code, doc)))
    p{end+1} = sprintf ('%s can raise %s %s, not in its row', name, what, id_list (setdiff (code, doc)));
  end
  if (~isempty (setdiff (doc, code)))
    p{end+1} = sprintf ('%s''s row lists %s %s, which it cannot raise', name, what, id_list (setdiff (doc, code)));
  end
end

function s = id_list (ids)
  if (isempty (ids))
    s = '—';
  else
    s = strjoin (cellfun (@(i) ['`' i '`'], ids, 'UniformOutput', false), ', ');
  end
end

function u = row_unique (c)
  u = reshape (unique (c), 1, []);
end
