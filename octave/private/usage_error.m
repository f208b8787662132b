% USAGE_ERROR  Raise Octave:invalid-fun-call for a wrong number of
% arguments, with the usage block of fname's help as the message: the
% consecutive lines, from the first, that call fname or continue such a
% line (after one ending in ...).
%
%   usage_error (fname)
function usage_error (fname)
  if (exist ('OCTAVE_VERSION', 'builtin'))
    text = get_help_text (fname);
  else
    text = help (fname);
  end
  lines = strsplit (text, sprintf ('\n'));
  form = ['^\s*(\[[^\]]*\]\s*=\s*|\w+\s*=\s*)?' fname '\s*\('];
  calls = ~cellfun ('isempty', regexp (lines, form, 'once'));
  continued = ~cellfun ('isempty', regexp (lines, '\.\.\.\s*$', 'once'));
  usage = {};
  first = find (calls | (continued & [calls(2:end) false]), 1);
  k = first;
  while (~isempty (k) && k <= numel (lines) && (calls(k) || continued(k) || continued(max (k - 1, 1))))
    usage{end+1} = regexprep (lines{k}, '^\s*', '  ');
    k = k + 1;
  end
  error ('Octave:invalid-fun-call', 'Invalid call to %s. Usage:\n%s', fname, ...
         strjoin (usage, sprintf ('\n')));
end
