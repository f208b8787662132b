% checkpoint_save (file, ck)
% Writes the checkpoint record CK to FILE through save_verified: under a
% temporary name, read back against its checksum, flushed and renamed, so
% that FILE is always a complete checkpoint (Octave's own binary format
% where Octave runs, a MAT-file elsewhere). A failure raises
% ariw:writeFailed naming the file and the cause; the previous FILE stays.
function checkpoint_save (file, ck)
  if (exist ('OCTAVE_VERSION', 'builtin'))
    save_verified (file, struct ('ck', ck), '-binary');
  else
    save_verified (file, struct ('ck', ck));
  end
end
