% PLATFORM_FACTS  What a chain's bits can depend on besides the data, the
% options and the seed: the Octave version, its BLAS and LAPACK, the
% processor, and the OpenBLAS kernel set pinned for the plug-ins.
% ariw_combine warns when chain files differ in them.
%
%   p = platform_facts ()
function p = platform_facts ()
  p = struct ('octave', version (), 'blas', version ('-blas'), 'lapack', version ('-lapack'), ...
              'computer', computer (), 'cpu', cpu_model (), ...
              'openblas_coretype', getenv ('OPENBLAS_CORETYPE'));
end

function m = cpu_model ()
  m = '';
  fid = fopen ('/proc/cpuinfo', 'r');
  if (fid < 0)
    return;
  end
  text = fread (fid, [1 Inf], '*char');
  fclose (fid);
  t = regexp (text, 'model name\s*:\s*([^\n]*)', 'tokens', 'once');
  if (~isempty (t))
    m = strtrim (t{1});
  end
end
