## ariw_fixture_calls (folder)
## Runs the plug-in calls that python/tests/octave_calls.py wrote into
## folder: cases.txt lists "<case> <entry> <inputs> <outputs>" a line; input
## k of a case is <case>.in<k>. Writes each result to <case>.out<k> or, when
## the call fails, the error's identifier and message (two lines) to
## <case>.err. Array files: int64 class code (0 double, 1 single, 2 int8,
## 3 int64, 4 logical, 5 complex), int64 number of extents, int64 extents,
## then the elements in column-major order as doubles (for complex the real
## parts, then the imaginary parts).
function ariw_fixture_calls (folder)
  fid = fopen (fullfile (folder, "cases.txt"), "r");
  lines = {};
  while (true)
    l = fgetl (fid);
    if (! ischar (l))
      break;
    endif
    lines{end+1} = l;
  endwhile
  fclose (fid);
  for c = 1:numel (lines)
    parts = strsplit (lines{c}, " ");
    [name, entry] = deal (parts{1:2});
    nin = str2double (parts{3});
    nout = str2double (parts{4});
    args = cell (1, nin);
    for k = 1:nin
      args{k} = read_array (fullfile (folder, sprintf ("%s.in%d", name, k)));
    endfor
    out = cell (1, nout);
    try
      [out{:}] = feval (entry, args{:});
      for k = 1:nout
        write_array (fullfile (folder, sprintf ("%s.out%d", name, k)), out{k});
      endfor
    catch err
      f = fopen (fullfile (folder, [name ".err"]), "w");
      fprintf (f, "%s\n%s\n", err.identifier, err.message);
      fclose (f);
    end_try_catch
  endfor
endfunction

function x = read_array (file)
  f = fopen (file, "r");
  code = fread (f, 1, "int64");
  nd = fread (f, 1, "int64");
  dims = fread (f, nd, "int64")';
  count = prod (dims);
  x = reshape (fread (f, count, "double"), dims);
  if (code == 5)
    x = complex (x, reshape (fread (f, count, "double"), dims));
  endif
  fclose (f);
  casts = {@double, @single, @int8, @int64, @logical};
  if (code < 5)
    x = casts{code + 1} (x);
  endif
endfunction

function write_array (file, x)
  f = fopen (file, "w");
  fwrite (f, [0; ndims(x); size(x)'], "int64");
  fwrite (f, x(:), "double");
  fclose (f);
endfunction
