% file = checkpoint_file (prefix, c)
% The checkpoint file of chain C: "<prefix>.chain<C>.mat", as an absolute
% name (a relative prefix means the current folder, never a file found on
% the load path).
function file = checkpoint_file (prefix, c)
  file = make_absolute_filename (sprintf ('%s.chain%d.mat', prefix, c));
end
