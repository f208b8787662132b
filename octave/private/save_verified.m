% save_verified (file, vars)
% save_verified (file, vars, format)
% save_verified (file, writer)
% Writes the fields of the struct VARS as the variables of FILE so that
% FILE is either its previous version or the new one, complete: the
% variables, with their checksum (content_checksum, as the variable
% ariw_checksum), are saved under a temporary name unique to this process
% in FILE's folder, read back and compared, flushed to the disk (fsync,
% by the sync command), and only then renamed to FILE; the folder is
% flushed after the rename. load_verified reads such a file and checks
% it. FORMAT is save's format option ('-v7' by default, a MAT-file both
% Octave and MATLAB read; '-binary', Octave's own, is faster for large
% files). A relative FILE means the current folder.
%
% For a file that is not a MAT-file (a figure), WRITER is a function
% handle that writes the file whose name it is given (a temporary name
% with FILE's extension); the file must then exist, be non-empty and
% leave space on its file system (a disk that filled up while it was
% written has cut it short), and is flushed and renamed as above.
%
% Any failure raises ariw:writeFailed naming FILE and the cause (the
% folder does not exist or cannot be written, the disk is full, the copy
% read back differs, the flush failed) and leaves the previous FILE, if
% any, unchanged and no temporary file behind. (Octave's save ignores
% write errors, such as a full disk: the read-back is what catches them.)
function save_verified (file, vars, format)
  writer = nargin == 2 && isa (vars, 'function_handle');
  if (nargin < 2 || ~ischar (file) || isempty (file) || size (file, 1) ~= 1 ...
      || (~writer && ~(isstruct (vars) && isscalar (vars))))
    error ('ariw:badValue', 'save_verified: FILE must be a file name and VARS a scalar struct of variables or a writer');
  end
  if (nargin < 3)
    format = '-v7';
  end
  file = make_absolute_filename (file);
  [folder, ~, ext] = fileparts (file);
  if (~isfolder (folder))
    fail (file, sprintf ('the folder %s does not exist', folder));
  end
  tmp = [temporary_name(file), ext];
  cleanup = onCleanup (@() remove_file (tmp));   % whatever happens below
  if (writer)
    write_with (file, tmp, folder, vars);
  else
    if (isfield (vars, 'ariw_checksum'))
      vars = rmfield (vars, 'ariw_checksum');    % a file read back and saved again
    end
    vars.ariw_checksum = content_checksum (vars);
    try
      save (format, tmp, '-struct', 'vars');
    catch err
      fail (file, cause_of (folder, regexprep (err.message, '^save: ', '')));
    end
    [~, problem] = load_verified (tmp);
    if (~isempty (problem))
      fail (file, [write_probe(folder), ' (the copy read back: ', problem, ')']);
    end
  end
  flush (file, tmp);
  [status, msg] = rename (tmp, file);
  if (status ~= 0)
    fail (file, msg);
  end
  flush (file, folder);
  remove_stale (file);
end

function write_with (file, tmp, folder, writer)
  try
    writer (tmp);
  catch err
    fail (file, cause_of (folder, err.message));
  end
  if (~exist (tmp, 'file') || dir (tmp).bytes == 0)
    fail (file, cause_of (folder, 'nothing was written'));
  end
  cause = write_probe (folder);
  if (~isempty (strfind (cause, 'no space')))
    fail (file, cause);
  end
end

% A full file system, when the probe finds one; otherwise WHAT.
function cause = cause_of (folder, what)
  cause = write_probe (folder);
  if (isempty (strfind (cause, 'no space')))
    cause = what;
  end
end

% Temporary files of FILE left by processes of this host that were killed
% while writing it (their names carry host and process id).
function remove_stale (file)
  [folder, base, ext] = fileparts (file);
  start = sprintf ('.%s%s.%s.', base, ext, gethostname ());
  names = {dir(folder).name};
  for k = find (strncmp (names, start, numel (start)))
    t = regexp (names{k}(numel (start)+1:end), '^(\d+)\.\d+\.part(\.[^.]*)?$', 'tokens', 'once');
    if (~isempty (t))
      pid = str2double (t{1});
      if (pid ~= getpid () && kill (pid, 0) ~= 0)
        unlink (fullfile (folder, names{k}));
      end
    end
  end
end

function fail (file, cause)
  error ('ariw:writeFailed', 'cannot write %s: %s; the previous file, if any, is unchanged', file, cause);
end

% FILE's folder, a hidden name with this host, process and a counter: two
% processes (or two calls) writing the same FILE never share a temporary file.
function tmp = temporary_name (file)
  persistent count
  if (isempty (count))
    count = 0;
  end
  count = count + 1;
  [folder, base, ext] = fileparts (file);
  tmp = fullfile (folder, sprintf ('.%s%s.%s.%d.%d.part', base, ext, gethostname (), getpid (), count));
end

function remove_file (f)
  if (exist (f, 'file'))
    unlink (f);
  end
end

% Why a file just saved in FOLDER did not read back: a test write of our
% own, whose errors fflush reports, tells a full file system from other faults.
function cause = write_probe (folder)
  probe = temporary_name (fullfile (folder, 'probe'));
  fid = fopen (probe, 'w');
  if (fid < 0)
    cause = 'the folder cannot be written';
    return;
  end
  count = fwrite (fid, zeros (1, 65536, 'uint8'));
  status = fflush (fid);
  fclose (fid);
  unlink (probe);
  if (count ~= 65536 || status ~= 0)
    cause = 'no space left on its file system';
  else
    cause = 'the file written is incomplete or damaged';
  end
end

% fsync of a file or folder (Octave has no fsync of its own); about 2 ms.
function flush (file, what)
  [status, out] = system (['sync -- ', shell_quote(what)]);
  if (status ~= 0)
    fail (file, sprintf ('flushing %s to the disk failed: %s', what, strtrim (out)));
  end
end

function q = shell_quote (s)
  q = ['''', strrep(s, '''', '''\'''''), ''''];
end

%!function write_text (file, text)
%!  fid = fopen (file, "w"); fputs (fid, text); fclose (fid);
%!endfunction

%!shared d
%! d = tempname (); mkdir (d);

%!test
%! ## Written, read back whole, with the checksum; the folder holds nothing else.
%! f = fullfile (d, "a b'c\n*.mat");
%! v = struct ("x", {{1, "t", int8([1 2]), NaN}}, "y", struct ("z", 1:3));
%! save_verified (f, v);
%! w = load_verified (f);
%! assert (isequaln (w, v));
%! save_verified (f, struct ("x", 2), "-binary");
%! assert (load_verified (f), struct ("x", 2));
%! assert ({dir(d).name}, {".", "..", "a b'c\n*.mat"});
%! ## a relative name means the current folder
%! here = pwd ();
%! unwind_protect
%!   cd (d); save_verified ("rel.mat", struct ("r", 1));
%! unwind_protect_cleanup
%!   cd (here);
%! end_unwind_protect
%! assert (load_verified (fullfile (d, "rel.mat")).r, 1);

%!test
%! ## A save that silently writes only part of the file (as Octave's save
%! ## does on a full disk) and a folder that is missing: ariw:writeFailed
%! ## naming the file, the previous file unchanged, no temporary file left.
%! f = fullfile (d, "keep.mat");
%! save_verified (f, struct ("x", 1:1000));
%! shadow = tempname (); mkdir (shadow);
%! fid = fopen (fullfile (shadow, "save.m"), "w");
%! fprintf (fid, "function save (varargin)\n  builtin ('save', varargin{:});\n");
%! fprintf (fid, "  s = dir (varargin{2}); fid = fopen (varargin{2}, 'r+'); fseek (fid, 0, 'bof');\n");
%! fprintf (fid, "  b = fread (fid, Inf, 'uint8'); fclose (fid);\n");
%! fprintf (fid, "  fid = fopen (varargin{2}, 'w'); fwrite (fid, b(1:floor(end/2))); fclose (fid);\nend\n");
%! fclose (fid);
%! warning ("off", "Octave:shadowed-function", "local");
%! addpath (shadow);
%! unwind_protect
%!   try
%!     save_verified (f, struct ("x", 2:1001));
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "ariw:writeFailed");
%!     assert (! isempty (strfind (err.message, ["cannot write " f])), err.message);
%!   end_try_catch
%! unwind_protect_cleanup
%!   rmpath (shadow); confirm_recursive_rmdir (false, "local"); rmdir (shadow, "s");
%! end_unwind_protect
%! assert (load_verified (f).x, 1:1000);
%! assert ({dir(d).name}(3:end), {"a b'c\n*.mat", "keep.mat", "rel.mat"});
%! try
%!   save_verified (fullfile (d, "no", "x.mat"), struct ("x", 1));
%!   error ("no error");
%! catch err
%!   assert (err.identifier, "ariw:writeFailed");
%!   assert (! isempty (strfind (err.message, "the folder")), err.message);
%! end_try_catch

%!test
%! ## One flipped bit anywhere in the data is refused by load_verified.
%! f = fullfile (d, "flip.mat");
%! save_verified (f, struct ("x", (1:64) / 7), "-binary");
%! fid = fopen (f, "r"); b = fread (fid, Inf, "uint8"); fclose (fid);
%! b(end - 100) = bitxor (b(end - 100), 4);
%! fid = fopen (f, "w"); fwrite (fid, b); fclose (fid);
%! [~, problem] = load_verified (f);
%! assert (! isempty (problem));
%! try
%!   load_verified (f);
%!   error ("no error");
%! catch err
%!   assert (err.identifier, "ariw:corruptFile");
%!   assert (! isempty (strfind (err.message, f)), err.message);
%! end_try_catch

%!test
%! ## A file written by a function: renamed into place when it is there and
%! ## not empty; a writer that fails or writes nothing leaves the previous file.
%! f = fullfile (d, "fig.svg");
%! save_verified (f, @(t) write_text (t, "<svg/>"));
%! assert (fileread (f), "<svg/>");
%! writers = {@(t) error ("test:x", "the printer broke"), "the printer broke";
%!            @(t) fclose (fopen (t, "w")), "nothing was written"};
%! for k = 1:rows (writers)
%!   try
%!     save_verified (f, writers{k,1});
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "ariw:writeFailed");
%!     assert (! isempty (strfind (err.message, writers{k,2})), err.message);
%!   end_try_catch
%!   assert (fileread (f), "<svg/>");
%! endfor
%! unlink (f);

%!test
%! ## A temporary file left by a process killed while writing is removed by
%! ## the next write of the same file; one of a live process is not.
%! f = fullfile (d, "stale.mat");
%! [~, out] = system ("sh -c 'echo $$'"); dead = str2double (out);
%! left = {sprintf(".stale.mat.%s.%d.7.part", gethostname (), dead), ...
%!         sprintf(".stale.mat.%s.%d.7.part", gethostname (), getppid ())};
%! for k = 1:2
%!   fclose (fopen (fullfile (d, left{k}), "w"));
%! end
%! save_verified (f, struct ("x", 1));
%! assert (! exist (fullfile (d, left{1}), "file"));
%! assert (exist (fullfile (d, left{2}), "file") == 2);
%! unlink (fullfile (d, left{2}));

%!test
%! confirm_recursive_rmdir (false, "local"); rmdir (d, "s");
