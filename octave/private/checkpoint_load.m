% ck = checkpoint_load (fname, file, fingerprint, c)
% Reads the checkpoint of chain C from FILE (load_verified: its checksum
% must hold, or ariw:corruptFile) and refuses it (ariw:checkpointMismatch)
% unless it is a checkpoint of this run and this chain.
function ck = checkpoint_load (fname, file, fingerprint, c)
  s = load_verified (fname, file);
  if (~isfield (s, 'ck') || ~isfield (s.ck, 'fingerprint') || ~isfield (s.ck, 'chain'))
    input_error (fname, 'corruptFile', '%s is not a checkpoint of ariw_estimate', file);
  end
  ck = s.ck;
  if (~strcmp (ck.fingerprint, fingerprint))
    input_error (fname, 'checkpointMismatch', ...
           'the checkpoint %s belongs to another run (other data, options or prior); delete it or choose another checkpoint name', ...
           file);
  end
  if (~isequal (ck.chain, c))
    input_error (fname, 'checkpointMismatch', ...
           'the checkpoint %s holds chain %s, not chain %d (a file renamed or copied?); delete it or put it back', ...
           file, mat2str (ck.chain), c);
  end
end
