% ck = checkpoint_load (file, fingerprint, c)
% Reads the checkpoint of chain C from FILE (load_verified: its checksum
% must hold, or ariw:corruptFile) and refuses it (ariw:checkpointMismatch)
% unless it is a checkpoint of this run and this chain.
function ck = checkpoint_load (file, fingerprint, c)
  s = load_verified (file);
  if (~isfield (s, 'ck') || ~isfield (s.ck, 'fingerprint') || ~isfield (s.ck, 'chain'))
    error ('ariw:corruptFile', '%s is not a checkpoint of ariw_estimate', file);
  end
  ck = s.ck;
  if (~strcmp (ck.fingerprint, fingerprint))
    error ('ariw:checkpointMismatch', ...
           'the checkpoint %s belongs to another run (other data, options or prior); delete it or choose another checkpoint name', ...
           file);
  end
  if (~isequal (ck.chain, c))
    error ('ariw:checkpointMismatch', ...
           'the checkpoint %s holds chain %s, not chain %d (a file renamed or copied?); delete it or put it back', ...
           file, mat2str (ck.chain), c);
  end
end
