% PLUGIN_FOLDERS  Add or remove the folders of the default plug-in builds.
%
%   dirs = plugin_folders (action)
%
%   action is 'add', 'remove' or 'list'. The folders are
%   <root>/pg_sampler, <root>/iw_innovations, <root>/logvol_response and
%   <root>/estimator, with
%   <root> the environment variable ARIW_PLUGIN_ROOT when it names a folder,
%   otherwise build/plugins of the source tree that holds this toolbox. Only
%   folders that exist are added; nothing happens in an installed package,
%   where the plug-ins sit in the package's own folder.
function dirs = plugin_folders (action)
  root = getenv ('ARIW_PLUGIN_ROOT');
  if (isempty (root) || ~exist (root, 'dir'))
    here = fileparts (fileparts (mfilename ('fullpath')));
    root = fullfile (fileparts (here), 'build', 'plugins');
  end
  names = {'pg_sampler', 'iw_innovations', 'logvol_response', 'estimator'};
  dirs = {};
  for k = 1:numel (names)
    d = fullfile (root, names{k});
    if (exist (d, 'dir'))
      dirs{end+1} = d;
    end
  end
  if (isempty (dirs))
    return;
  end
  switch (action)
    case 'add'
      addpath (dirs{:});
    case 'remove'
      onpath = strsplit (path (), pathsep ());
      gone = dirs(ismember (dirs, onpath));
      if (~isempty (gone))
        rmpath (gone{:});
      end
  end
end
