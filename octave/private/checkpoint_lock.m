% release = checkpoint_lock (file)
% Takes the lock FILE.lock of a checkpoint file for this process, so that a
% second run on the same checkpoint fails at once instead of writing the
% same files: the lock file (host and process id) is made by a hard link,
% which fails when the file exists. A lock whose process has ended (a run
% killed on this host) is taken over. RELEASE (an onCleanup object)
% removes the lock when it is cleared, however the run ends. A relative
% FILE means the current folder.
%
% Errors: ariw:checkpointBusy (another live process holds the lock; the
% message names it and the lock file), ariw:writeFailed (the folder does
% not exist or cannot be written).
function release = checkpoint_lock (ckfile)
  file = make_absolute_filename ([ckfile '.lock']);
  folder = fileparts (file);
  me = sprintf ('%s %d', gethostname (), getpid ());
  if (~isfolder (folder))
    error ('ariw:writeFailed', 'cannot write the checkpoint %s: the folder %s does not exist', ckfile, folder);
  end
  tmp = sprintf ('%s.%s.%d.part', file, gethostname (), getpid ());
  fid = fopen (tmp, 'w');
  if (fid >= 0)
    fprintf (fid, '%s\n', me);
    fclose (fid);
    remove_tmp = onCleanup (@() unlink (tmp));
  end
  % read back: a full disk gives an empty file without an error
  h = holder_of (tmp);
  if (isempty (h) || h.pid ~= getpid ())
    error ('ariw:writeFailed', 'cannot write the checkpoint lock %s: no space left on its file system, or the folder cannot be written', file);
  end
  for attempt = 1:3
    if (link (tmp, file) == 0)
      release = onCleanup (@() unlock (file, me));
      return;
    end
    if (~exist (file, 'file'))
      % no hard links on this file system (some network ones): a rename,
      % with a narrow window in which two runs could both take the lock
      rename (tmp, file);
      h = holder_of (file);
      if (~isempty (h) && h.pid == getpid () && strcmp (h.host, gethostname ()))
        release = onCleanup (@() unlock (file, me));
        return;
      end
    end
    holder = holder_of (file);
    if ((isempty (holder) && exist (file, 'file')) || (~isempty (holder) && ~alive (holder)))
      % left by a run that was killed (or an empty file from a full disk;
      % a lock file is made whole, by the link)
      unlink (file);
      continue;
    end
    error ('ariw:checkpointBusy', ['another run (process %d on %s) holds the checkpoint %s; wait for it to end, ', ...
           'or delete %s if no run uses it'], holder.pid, holder.host, ckfile, file);
  end
  error ('ariw:writeFailed', 'cannot take the checkpoint lock %s', file);
end

function h = holder_of (file)
  h = [];
  fid = fopen (file, 'r');
  if (fid < 0)
    return;
  end
  text = fgetl (fid);
  fclose (fid);
  if (~ischar (text))
    return;
  end
  t = regexp (text, '^(\S+) (\d+)$', 'tokens', 'once');
  if (~isempty (t))
    h = struct ('host', t{1}, 'pid', str2double (t{2}));
  end
end

% A holder on another host is taken to be alive: it cannot be checked.
function yes = alive (h)
  yes = ~strcmp (h.host, gethostname ()) ...
        || (h.pid ~= getpid () && kill (h.pid, 0) == 0);
end

function unlock (file, me)
  h = holder_of (file);
  if (~isempty (h) && strcmp (sprintf ('%s %d', h.host, h.pid), me))
    unlink (file);
  end
end

%!test
%! d = tempname (); mkdir (d); ck = fullfile (d, "run");
%! unwind_protect
%!   r = checkpoint_lock (ck);
%!   assert (exist ([ck ".lock"], "file") == 2);
%!   clear r;
%!   assert (exist ([ck ".lock"], "file") == 0);
%!   ## a live process holds it (our parent): refused, naming it
%!   fid = fopen ([ck ".lock"], "w"); fprintf (fid, "%s %d\n", gethostname (), getppid ()); fclose (fid);
%!   try
%!     r = checkpoint_lock (ck);
%!     error ("no error");
%!   catch err
%!     assert (err.identifier, "ariw:checkpointBusy");
%!     assert (! isempty (strfind (err.message, sprintf ("process %d on", getppid ()))), err.message);
%!   end_try_catch
%!   ## a process that has ended: taken over
%!   [~, out] = system ("sh -c 'echo $$'"); dead = str2double (out);
%!   fid = fopen ([ck ".lock"], "w"); fprintf (fid, "%s %d\n", gethostname (), dead); fclose (fid);
%!   r = checkpoint_lock (ck);
%!   fid = fopen ([ck ".lock"]); assert (fgetl (fid), sprintf ("%s %d", gethostname (), getpid ())); fclose (fid);
%!   clear r;
%!   assert ({dir(d).name}, {".", ".."});
%! unwind_protect_cleanup
%!   confirm_recursive_rmdir (false, "local"); rmdir (d, "s");
%! end_unwind_protect
%!error id=ariw:writeFailed checkpoint_lock (fullfile (tempname (), "run"))
