% ck = checkpoint_load (file, fingerprint, c)
% Reads the checkpoint of chain C from FILE and refuses it (ariw:checkpoint,
% ariw:checkpointMismatch) unless it is a checkpoint of this run and chain.
function ck = checkpoint_load (file, fingerprint, c)
  try
    s = load (file);
  catch err
    error ('ariw:checkpoint', 'cannot read the checkpoint %s: %s', file, err.message);
  end
  if (~isfield (s, 'ck') || ~isfield (s.ck, 'fingerprint'))
    error ('ariw:checkpoint', '%s is not a checkpoint of ariw_estimate', file);
  end
  ck = s.ck;
  if (~strcmp (ck.fingerprint, fingerprint) || ck.chain ~= c)
    error ('ariw:checkpointMismatch', ...
           'the checkpoint %s belongs to another run (other data, options, prior or chain); delete it or choose another checkpoint name', ...
           file);
  end
end
