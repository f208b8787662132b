% vars = load_verified (file)
% [vars, problem] = load_verified (file)
% Reads a file written by save_verified and checks its content against
% the checksum saved with it: VARS is the struct of its variables (without
% the checksum). With one output, a file that cannot be read, carries no
% checksum or whose content does not match it raises ariw:corruptFile
% naming the file and the fault; with two, PROBLEM is '' or the fault,
% in words. A relative FILE means the current folder (the load path is
% not searched).
function [vars, problem] = load_verified (file)
  file = make_absolute_filename (file);
  problem = '';
  vars = struct ();
  try
    vars = load (file);
  catch err
    problem = sprintf ('it cannot be read (%s)', regexprep (err.message, '^load: ', ''));
  end
  if (isempty (problem))
    if (~isfield (vars, 'ariw_checksum') || ~ischar (vars.ariw_checksum))
      problem = 'it carries no checksum (it was not written by this toolbox, or it is damaged)';
    else
      sum = vars.ariw_checksum;
      vars = rmfield (vars, 'ariw_checksum');
      if (~strcmp (content_checksum (vars), sum))
        problem = 'its content does not match its checksum (the file is damaged)';
      end
    end
  end
  if (nargout < 2 && ~isempty (problem))
    error ('ariw:corruptFile', '%s is refused: %s', file, problem);
  end
end
