% file = checkpoint_file (prefix, c)
% The checkpoint file of chain C: "<prefix>.chain<C>.mat".
function file = checkpoint_file (prefix, c)
  file = sprintf ('%s.chain%d.mat', prefix, c);
end
