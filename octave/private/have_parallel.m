% HAVE_PARALLEL  Whether Octave's parallel package is installed; loads it
% (parcellfun) when it is.
%
%   ok = have_parallel ()
function ok = have_parallel ()
  ok = false;
  try
    if (~isempty (pkg ('list', 'parallel')))
      pkg ('load', 'parallel');
      ok = exist ('parcellfun') > 0;
    end
  catch
    ok = false;
  end
end
