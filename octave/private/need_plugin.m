% NEED_PLUGIN  The entry must be on the path (ariw:noPlugin), with a hint on
% how to get it there.
%
%   need_plugin (fname, entry, deliverable)
function need_plugin (fname, entry, deliverable)
  if (exist (entry) ~= 3)
    input_error (fname, 'noPlugin', ['%s (plug-in %s) is not on the path: build it with make, then ' ...
          'addpath the toolbox folder octave/ (or pkg load ariw)'], entry, deliverable);
  end
end
