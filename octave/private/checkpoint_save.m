% checkpoint_save (file, ck)
% Writes the checkpoint record CK to FILE: to FILE.part first, then renamed,
% so that FILE is always a complete checkpoint.
function checkpoint_save (file, ck)
  tmp = [file '.part'];
  % Octave's own binary format where Octave runs, a MAT-file elsewhere.
  if (exist ('OCTAVE_VERSION', 'builtin'))
    save ('-binary', tmp, 'ck');
    [status, msg] = rename (tmp, file);
    ok = (status == 0);
  else
    save (tmp, 'ck', '-mat');
    [ok, msg] = movefile (tmp, file, 'f');
  end
  if (~ok)
    error ('ariw:checkpoint', 'cannot write the checkpoint %s: %s', file, msg);
  end
end
