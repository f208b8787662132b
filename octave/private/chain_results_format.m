% CHAIN_RESULTS_FORMAT  The tag of a chain file of ariw_estimate, checked by
% ariw_combine; a new layout of the file gets a new tag.
%
%   tag = chain_results_format ()
function tag = chain_results_format ()
  tag = 'ariw chain results 1';
end
