% ARIW_SAVE  Save variables to a file so that it is never left incomplete.
%
%   ariw_save (file, vars)
%
%   Saves each field of the struct VARS as a variable of FILE (a MAT-file;
%   a relative name means the current folder): under a temporary name in
%   FILE's folder, read back and compared, flushed to the disk and then
%   renamed, with the checksum of the content as the extra variable
%   ariw_checksum. The toolbox writes its checkpoints, chain files and the
%   fits of tools/ariw-chain this way. load (file) reads the file as usual.
%
%   Errors: ariw:writeFailed (naming the file and the cause: the folder
%   does not exist or cannot be written, the disk is full, the copy read
%   back differs); the previous FILE, if any, is then unchanged.
%
%   Example:
%     f = [tempname() '.mat'];
%     ariw_save (f, struct ('x', magic (3)));
%     s = load (f);      % s.x, and the checksum s.ariw_checksum
%     delete (f);
%
%   See also ariw_estimate, ariw_combine.
function ariw_save (file, vars)
  if (nargin ~= 2)
    usage_error ('ariw_save');
  end
  if (~ischar (file) || isempty (file) || size (file, 1) ~= 1 || ~isstruct (vars) || ~isscalar (vars))
    input_error ('ariw_save', 'badValue', 'file must be a file name and vars a scalar struct of variables');
  end
  save_verified (file, vars);
end

%!test
%! f = [tempname() ".mat"];
%! unwind_protect
%!   ariw_save (f, struct ("fit", struct ("a", 1), "n", {{2}}));
%!   s = load (f);
%!   assert (s.fit.a, 1); assert (s.n, {2}); assert (ischar (s.ariw_checksum));
%! unwind_protect_cleanup
%!   unlink (f);
%! end_unwind_protect

%!error <ariw_save: file must be a file name> ariw_save (3, struct ())
%!error id=ariw:writeFailed ariw_save (fullfile (tempname (), "x.mat"), struct ("x", 1))
