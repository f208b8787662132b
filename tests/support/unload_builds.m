## unload_builds (dir)
## Takes the copies load_builds made off the path, unloads them and removes
## their folder.
function unload_builds (dir)
  rmpath (dir);
  [~, names] = cellfun (@fileparts, glob (fullfile (dir, "*.mex")), "UniformOutput", false);
  for k = 1:numel (names)
    clear (names{k});
  endfor
  confirm_recursive_rmdir (false, "local");
  rmdir (dir, "s");
endfunction
