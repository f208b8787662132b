% CHAIN_RESULTS_WRITE  Save the results of some chains of a seeded run of
% ariw_estimate, with what ariw_combine needs to check and assemble them:
% the chain ids, the options, the prepared model (data and prior), the
% checksum of the data, the platform (platform_facts) and the run's
% wall-clock seconds. The file is written by save_verified (with the
% checksum of its content; complete or not at all).
%
%   chain_results_write (file, chains, ids, model, opts, seconds)
function chain_results_write (file, chains, ids, model, opts, seconds)
  ariw_chains = struct ('format', chain_results_format (), 'chain_ids', ids(:).', ...
                        'data_checksum', data_checksum (model), 'seconds', seconds);
  ariw_chains.platform = platform_facts ();
  ariw_chains.options = opts;
  ariw_chains.model = model;
  ariw_chains.chains = chains;
  save_verified (file, struct ('ariw_chains', ariw_chains));
end
