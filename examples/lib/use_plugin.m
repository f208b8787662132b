% USE_PLUGIN  Add a deliverable's plug-in folder to the path.
%
%   ok = use_plugin (plugin_root, deliverable, entry, section)
%
%   False (with a message) when the folder, or the entry's plug-in in it,
%   has not been built.
function ok = use_plugin (plugin_root, deliverable, entry, section)
  folder = fullfile (plugin_root, deliverable);
  ok = isfolder (folder) && ~isempty (dir (fullfile (folder, [entry '.mex*'])));
  if (ok)
    addpath (folder);
  else
    fprintf ('%s skipped: %s is not built (no %s in %s).\n', section, deliverable, entry, folder);
  end
end
