% doc_examples (root, what, build)
% Runs the code a user reads, as written: WHAT = 'readme' runs the ```octave
% blocks of root/README.md one after the other in one workspace (a
% tutorial's later blocks use the earlier ones' variables); WHAT = 'help'
% runs the Example: block of every public function's help (root/octave/*.m
% and root/octave/entries/*.m), each in a fresh workspace. They run in a
% scratch folder that links root's octave, examples and build folders, so
% that relative paths (addpath ('octave'), examples/data/...) resolve as
% from the root and the files the examples write land in the scratch
% folder; its build links BUILD (default root/build), the tree whose
% plug-ins the code finds. The README is run with Octave's parallel package
% installed (its chains then run in worker processes, as a user's would). Every failure is reported, with its code and error, before the
% call fails at the end.
function doc_examples (root, what, build)
  root = canonicalize_file_name (root);
  if (nargin < 3)
    build = fullfile (root, 'build');
  end
  switch (what)
    case 'readme'
      snippets = readme_blocks (fullfile (root, 'README.md'));
      shared = true;
      if (isempty (pkg ('list', 'parallel')))
        error ('doc_examples: the README is run with the parallel package (Debian octave-parallel) installed');
      end
    case 'help'
      files = [dir(fullfile (root, 'octave', '*.m')); dir(fullfile (root, 'octave', 'entries', '*.m'))];
      snippets = {};
      for f = files'
        code = help_example (fullfile (f.folder, f.name));
        if (~isempty (code))
          snippets(end+1, :) = {f.name, code};
        end
      end
      shared = false;
    otherwise
      error ('doc_examples: WHAT is readme or help');
  end
  if (isempty (snippets))
    error ('doc_examples: no code found for %s', what);
  end
  scratch = tempname ();
  mkdir (scratch);
  links = {fullfile(root, 'octave'), fullfile(root, 'examples'), build};
  for d = 1:3
    [~, name] = fileparts (links{d});
    if (d == 3)
      name = 'build';
    end
    system (sprintf ('ln -s "%s" "%s"', links{d}, fullfile (scratch, name)));
  end
  here = pwd ();
  saved = path ();
  failed = {};
  unwind_protect
    cd (scratch);
    ws = struct ();
    for s = 1:rows (snippets)
      if (~shared)
        ws = struct ();
        path (saved);
      end
      printf ('--- %s\n', snippets{s,1});
      [ws, err] = run_snippet (snippets{s,2}, ws);
      close all;
      if (~isempty (err))
        failed{end+1} = sprintf ('%s:\n%s\nerror: %s', snippets{s,1}, snippets{s,2}, err);
      end
    end
  unwind_protect_cleanup
    cd (here);
    path (saved);
    confirm_recursive_rmdir (false, 'local');
    rmdir (scratch, 's');
  end_unwind_protect
  if (~isempty (failed))
    error ('doc_examples: %d of %d %s snippets failed:\n\n%s', numel (failed), rows (snippets), what, ...
           strjoin (failed, sprintf ('\n\n')));
  end
  printf ('%d %s snippets ran\n', rows (snippets), what);
end

% Runs CODE with the variables of WS defined, returns them afterwards and
% the error message ('' when none). Its own variables start with __ so that
% the code cannot overwrite them.
function [ws, err] = run_snippet (code, ws)
  __code = code; __ws = ws; clear code ws;
  for __f = fieldnames (__ws)'
    eval (sprintf ('%s = __ws.(__f{1});', __f{1}));
  end
  err = '';
  try
    eval (__code);
  catch __e
    err = __e.message;
  end
  ws = struct ();
  for __v = who ()'
    if (! strncmp (__v{1}, '__', 2) && ! strcmp (__v{1}, 'err'))
      ws.(__v{1}) = eval (__v{1});
    end
  end
end

% The ```octave blocks of a Markdown file, as {name, code} rows.
function blocks = readme_blocks (file)
  text = fileread (file);
  [tok, at] = regexp (text, '```octave\s*\n(.*?)```', 'tokens', 'start');
  blocks = cell (numel (tok), 2);
  for k = 1:numel (tok)
    line = 1 + sum (text(1:at(k)) == "\n");
    blocks(k, :) = {sprintf('README.md, block %d (line %d)', k, line), tok{k}{1}};
  end
end

% The Example block of a function's help: the lines after 'Example:' (or
% 'Example (...):', 'Examples:') indented deeper than it, uncommented.
function code = help_example (file)
  lines = strsplit (fileread (file), "\n");
  code = '';
  start = find (! cellfun ('isempty', regexp (lines, '^%(\s+)Examples?\>.*:\s*$', 'once')), 1);
  if (isempty (start))
    return;
  end
  indent = numel (regexp (lines{start}, '^%(\s+)', 'tokens', 'once'){1});
  body = {};
  for k = start+1:numel (lines)
    tok = regexp (lines{k}, '^%( *)(.*)$', 'tokens', 'once');
    if (isempty (tok) || numel (tok{1}) <= indent || isempty (tok{2}))
      break;
    end
    body{end+1} = lines{k}(2+indent:end);
  end
  code = strjoin (body, "\n");
end
