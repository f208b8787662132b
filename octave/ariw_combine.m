% ARIW_COMBINE  Merge chain files of one seeded estimation into one fit.
%
%   fit = ariw_combine (files)
%   fit = ariw_combine (pattern)
%
%   Chains of one run of ariw_estimate can run anywhere, each process with
%   ariw_estimate (Y, ..., 'chain_ids', K, 'chain_file', F) (or the shell
%   entry tools/ariw-chain): chain c draws every variate from the seed
%   [seed, c] alone. ariw_combine reads their files, checks that they belong
%   to one run, and assembles the fit exactly as ariw_estimate does when it
%   runs every chain in one process: the same draws, summaries, R-hat and
%   ESS over all chains, bit for bit (docs/scale-out.md says what to pin
%   across machines for that).
%
%   Inputs:
%     files    cell array of chain file names (any order), each taken literally
%     pattern  one file name, or a pattern: a name with * or ? that is not
%              itself a file; only * and ? are wildcards (any characters,
%              one character), every other character stands for itself
%              (so 'run[1]/c*.mat' reads the folder run[1])
%   Together the files must hold every chain 1 ... chains of the run once.
%
%   Output fit: as from ariw_estimate. What describes the runs rather than
%   the draws comes from them: fit.timing (chain_seconds and sweep_seconds
%   of each chain; total_seconds, the sum of the runs' wall-clock times) and
%   the run-time options in fit.options (quiet, parallel, workers,
%   checkpoint, checkpoint_every, max_sweeps), taken from the first file.
%
%   Errors (identifier: when):
%     ariw:badValue         files is not a cellstr or file name; no file matches
%     ariw:notChainFile     a file cannot be read or holds no chain results
%     ariw:corruptFile      a file's content does not match its checksum, or a
%                           chain in it is not the chain its label says
%     ariw:differentData    files from different data (checksum of y, x, names, dates)
%     ariw:differentSeed    files from runs with different seeds
%     ariw:differentOptions files from runs with other options or priors
%     ariw:duplicateChain   a chain is in two files
%     ariw:missingChains    some chain of 1 ... chains is in no file
%   Warning ariw:mixedPlatforms: the files come from different Octave
%   versions, BLAS or LAPACK libraries, processors (when OPENBLAS_CORETYPE is
%   not pinned) or OpenBLAS kernel sets: each chain is still a valid chain
%   of the run, but the draws may differ from a run on one machine.
%
%   Example:
%     p = struct ('A', 0.9 * eye (2), 'C', 0.1 * eye (2), 'nu', 20, 'mu', [1; 0], ...
%                 'PHI', 0.5 * eye (2), 'B', zeros (2), 'V0inv', 5 * eye (2), 'nu0', 8);
%     Y = ariw_simulate (p, 60, 1);
%     run = {'draws', 30, 'burnin', 30, 'chains', 2, 'particles', 30, 'quiet', true};
%     ariw_estimate (Y, run{:}, 'chain_ids', 1, 'chain_file', 'chain1.mat');  % one process each
%     ariw_estimate (Y, run{:}, 'chain_ids', 2, 'chain_file', 'chain2.mat');
%     fit = ariw_combine ('chain*.mat');        % the fit of ariw_estimate (Y, run{:})
%     % from a shell, four processes (or machines):
%     %   seq 4 | parallel tools/ariw-chain data.csv chain{}.mat seed=7 chain_ids={}
%
%   See also ariw_estimate, ariw_rhat_ess.
function fit = ariw_combine (files)
  fname = 'ariw_combine';
  if (nargin ~= 1)
    usage_error (fname);
  end
  if (ischar (files) && isrow (files))
    if (any (files == '*' | files == '?') && ~exist (make_absolute_filename (files), 'file'))
      pattern = files;
      files = matching_files (pattern);
      if (isempty (files))
        input_error (fname, 'badValue', 'no file matches the pattern ''%s''', pattern);
      end
    else
      files = {files};
    end
  end
  if (~iscellstr (files) || isempty (files))
    input_error (fname, 'badValue', 'files must be a cell array of chain file names, or one name or pattern');
  end
  files = files(:).';
  runs = cellfun (@(f) read_chain_file (fname, f), files, 'UniformOutput', false);

  ref = runs{1};
  for k = 2:numel (runs)
    same_run (fname, ref, files{1}, runs{k}, files{k});
  end

  mixed = {};
  for k = 2:numel (runs)
    mixed = [mixed, platform_differences(ref.platform, files{1}, runs{k}.platform, files{k})];
  end
  if (~isempty (mixed))
    warning ('ariw:mixedPlatforms', ['ariw_combine: the chains ran on different platforms (%s); ' ...
             'each chain is a valid chain of the run, but its draws may differ from those of the ' ...
             'same chain run elsewhere (docs/scale-out.md says what to pin)'], strjoin (unique (mixed), '; '));
  end

  ids = cellfun (@(r) r.chain_ids(:).', runs, 'UniformOutput', false);
  from = cellfun (@(r, k) repmat (k, 1, numel (r.chain_ids)), runs, num2cell (1:numel (runs)), ...
                  'UniformOutput', false);
  ids = [ids{:}];
  from = [from{:}];
  [sorted, order] = sort (ids);
  twice = find (diff (sorted) == 0, 1);
  if (~isempty (twice))
    where = from(order(twice:twice+1));
    input_error (fname, 'duplicateChain', 'chain %d is in both %s and %s', sorted(twice), ...
          files{where(1)}, files{where(2)});
  end
  missing = setdiff (1:ref.options.chains, ids);
  if (~isempty (missing))
    input_error (fname, 'missingChains', 'the run has %d chains; no file holds chain%s %s', ...
          ref.options.chains, plural (missing), strjoin (arrayfun (@num2str, missing, 'UniformOutput', false), ', '));
  end

  chains = cellfun (@(r) r.chains(:).', runs, 'UniformOutput', false);
  chains = [chains{:}];
  chains = chains(order);
  fit = assemble_fit (chains, ref.model, ref.options);
  fit.complete = all (cellfun (@(c) c.done, chains));
  fit.timing.total_seconds = sum (cellfun (@(r) r.seconds, runs));
end

function run = read_chain_file (fname, file)
  if (~exist (make_absolute_filename (file), 'file'))
    input_error (fname, 'notChainFile', 'no file %s', file);
  end
  [s, problem] = load_verified (file);
  if (strncmp (problem, 'it cannot be read', 17))
    input_error (fname, 'notChainFile', 'cannot read %s: %s', file, problem);
  end
  if (~isfield (s, 'ariw_chains') || ~isstruct (s.ariw_chains) ...
      || ~isfield (s.ariw_chains, 'format') || ~strcmp (s.ariw_chains.format, chain_results_format ()))
    input_error (fname, 'notChainFile', '%s holds no chain results of ariw_estimate (run with ''chain_ids'')', file);
  end
  if (~isempty (problem))
    input_error (fname, 'corruptFile', '%s is refused: %s', file, problem);
  end
  run = s.ariw_chains;
  % each chain's own number must be its label in the file
  inner = cellfun (@(c) c.chain, run.chains(:).');
  if (~isequal (inner, run.chain_ids(:).'))
    input_error (fname, 'corruptFile', '%s is refused: it labels chain%s %s but holds chain%s %s', file, ...
                 plural (run.chain_ids), mat2str (run.chain_ids(:).'), plural (inner), mat2str (inner));
  end
end

% Refuses B (from file fb) unless it belongs to the run of A (from fa).
function same_run (fname, a, fa, b, fb)
  if (~strcmp (a.data_checksum, b.data_checksum))
    input_error (fname, 'differentData', '%s and %s come from different data (checksums %s and %s)', ...
          fa, fb, a.data_checksum, b.data_checksum);
  end
  if (~isequal (a.options.seed, b.options.seed))
    input_error (fname, 'differentSeed', '%s has seed %s but %s has seed %s', ...
          fa, mat2str (a.options.seed), fb, mat2str (b.options.seed));
  end
  % Every option counts except those that only steer how a run is carried out.
  runtime = {'quiet', 'parallel', 'workers', 'checkpoint', 'checkpoint_every', 'max_sweeps'};
  names = union (fieldnames (a.options), fieldnames (b.options));
  names = setdiff (names, runtime);
  for k = 1:numel (names)
    f = names{k};
    if (~isfield (a.options, f) || ~isfield (b.options, f) || ~isequal (a.options.(f), b.options.(f)))
      input_error (fname, 'differentOptions', '%s and %s come from runs with different %s', fa, fb, f);
    end
  end
  if (~isequal (a.model.prior, b.model.prior))
    input_error (fname, 'differentOptions', '%s and %s come from runs with different priors', fa, fb);
  end
  if (~strcmp (a.model.fingerprint, b.model.fingerprint))
    input_error (fname, 'differentOptions', '%s and %s come from different runs', fa, fb);
  end
end

% What differs between two platforms (platform_facts) that can change bits:
% the processor only counts when no OpenBLAS kernel set is pinned.
function d = platform_differences (a, fa, b, fb)
  d = {};
  names = {'octave', 'blas', 'lapack', 'computer', 'openblas_coretype'};
  if (isempty (a.openblas_coretype) && isempty (b.openblas_coretype))
    names{end+1} = 'cpu';
  end
  for k = 1:numel (names)
    f = names{k};
    if (~strcmp (a.(f), b.(f)))
      d{end+1} = sprintf ('%s ''%s'' in %s, ''%s'' in %s', f, a.(f), fa, b.(f), fb);
    end
  end
end

% The files a pattern matches, sorted by name: only * and ? are wildcards,
% every other character (brackets and backslashes included) stands for itself.
function files = matching_files (pattern)
  if (exist ('OCTAVE_VERSION', 'builtin'))
    files = glob (regexprep (pattern, '([\\\[\]])', '\\$1'));
  else
    found = dir (pattern);
    files = arrayfun (@(f) fullfile (f.folder, f.name), found, 'UniformOutput', false);
  end
end

function s = plural (v)
  s = '';
  if (numel (v) > 1)
    s = 's';
  end
end

%!shared Y, o, dir, one, files, f24
%! p = struct ('A', diag ([0.7 0.5]), 'C', [0.3 0.05; 0.05 0.2], 'nu', 12, 'mu', [0.1; 0.2], ...
%!             'PHI', [0.4 0; 0.1 0.3], 'B', [0.1 0; 0 -0.1], 'V0inv', 6 * eye (2), 'nu0', 9);
%! Y = ariw_simulate (p, 30, 5);
%! o = {'particles', 10, 'draws', 6, 'burnin', 4, 'chains', 4, 'seed', 11, 'quiet', true, 'parallel', false};
%! dir = tempname (); mkdir (dir);
%! one = ariw_estimate (Y, o{:});
%! files = arrayfun (@(c) fullfile (dir, sprintf ('c%d.mat', c)), 1:4, 'UniformOutput', false);
%! for c = 1:4
%!   ariw_estimate (Y, o{:}, 'chain_ids', c, 'chain_file', files{c});
%! end
%! f24 = fullfile (dir, 'c24.mat');
%! part = ariw_estimate (Y, o{:}, 'chain_ids', [4 2], 'chain_file', f24);
%! assert (part.chain, kron ([2; 4], ones (6, 1)));   % the partial fit names its chains

%!function f = drop_run_facts (f)
%!  f = rmfield (f, 'timing');
%!  f.options = rmfield (f.options, {'quiet', 'parallel', 'workers', 'checkpoint', 'checkpoint_every', 'max_sweeps'});
%!endfunction

%!test
%! % Chains run one per call (in any order, or several in one file) combine
%! % into the fit of the run of all chains in one call, to the bit.
%! for set = {files([3 1 4 2]), [files(1) {f24} files(3)], fullfile(dir, 'c?.mat')}
%!   fit = ariw_combine (set{1});
%!   [same, where] = same_bits (drop_run_facts (fit), drop_run_facts (one), 'fit');
%!   assert (same, where);
%! end
%! assert (fit.complete);
%! assert (numel (fit.timing.chain_seconds), 4);

%!test
%! % Files of other runs, duplicated or missing chains, and what is not a
%! % chain file are refused, each with its identifier.
%! other = @(name, varargin) ariw_estimate (varargin{:}, 'chain_ids', 4, 'chain_file', fullfile (dir, name));
%! Y2 = Y; Y2(7, 2) += 1e-3;
%! other ('seed.mat', Y, o{:}, 'seed', 12);
%! other ('data.mat', Y2, o{:});
%! other ('names.mat', Y, o{:}, 'names', {'gdp', 'infl'});
%! other ('particles.mat', Y, o{:}, 'particles', 11);
%! other ('prior.mat', Y, o{:}, 'prior', struct ('nu0', 8));
%! other ('lags.mat', Y, o{:}, 'lags', 2);
%! save ('-v7', fullfile (dir, 'plain.mat'), 'Y');
%! cases = {
%!   'seed.mat',      'ariw:differentSeed',    'has seed 11 but .* has seed 12'
%!   'data.mat',      'ariw:differentData',    'come from different data'
%!   'names.mat',     'ariw:differentData',    'come from different data'
%!   'lags.mat',      'ariw:differentData',    'come from different data'
%!   'particles.mat', 'ariw:differentOptions', 'different particles'
%!   'prior.mat',     'ariw:differentOptions', 'different priors'
%!   'c24.mat',       'ariw:duplicateChain',   'chain 2 is in both .*c2.mat and .*c24.mat'
%!   'plain.mat',     'ariw:notChainFile',     'holds no chain results'
%!   'none.mat',      'ariw:notChainFile',     'no file .*none.mat'};
%! for k = 1:rows (cases)
%!   try
%!     ariw_combine ([files, {fullfile(dir, cases{k,1})}]);
%!     error ('combining %s succeeded', cases{k,1});
%!   catch err
%!     assert (err.identifier, cases{k,2}, cases{k,1});
%!     assert (! isempty (regexp (err.message, ['^ariw_combine: .*' cases{k,3}], 'once')), err.message);
%!   end
%! end

%!test
%! % A chain run on another platform is combined, with a warning naming the difference.
%! s = load (files{4});
%! here = s.ariw_chains.platform.openblas_coretype;   % whatever this machine sets
%! s.ariw_chains.platform.openblas_coretype = [here 'Prescott'];
%! moved = fullfile (dir, 'moved.mat');
%! ariw_save (moved, s);
%! lastwarn ('');
%! fit = ariw_combine ([files(1:3), {moved}]);
%! [msg, id] = lastwarn ();
%! assert (id, 'ariw:mixedPlatforms');
%! assert (! isempty (strfind (msg, sprintf ('openblas_coretype ''%s'' in', here))) ...
%!         && ! isempty (strfind (msg, sprintf ('''%sPrescott'' in', here))), msg);
%! assert (same_bits (drop_run_facts (fit), drop_run_facts (one)));
%! lastwarn ('');
%! ariw_combine (files);
%! assert (lastwarn (), '');

%!test
%! % A chain file with one flipped bit, or a chain saved under another
%! % chain's label, is refused naming the file; names are literal: brackets
%! % in a pattern are no character class, and a name that is a file is
%! % that file even with * in it.
%! s = load (files{2});
%! fid = fopen (files{2}, 'r'); b = fread (fid, Inf, 'uint8'); fclose (fid);
%! flipped = fullfile (dir, 'flipped.mat');
%! b(round (end / 2)) = bitxor (b(round (end / 2)), 1);
%! fid = fopen (flipped, 'w'); fwrite (fid, b); fclose (fid);
%! relabelled = fullfile (dir, 'relabelled.mat');
%! s.ariw_chains.chain_ids = 3;
%! ariw_save (relabelled, s);
%! cases = {flipped, '(does not match its checksum|cannot be read)';
%!          relabelled, 'labels chain 3 but holds chain 2'};
%! for k = 1:rows (cases)
%!   try
%!     ariw_combine ([files([1 2 4]), cases(k,1)]);
%!     error ('combining %s succeeded', cases{k,1});
%!   catch err
%!     assert (any (strcmp (err.identifier, {'ariw:corruptFile', 'ariw:notChainFile'})), err.identifier);
%!     assert (! isempty (regexp (err.message, [regexptranslate('escape', cases{k,1}) '.*' cases{k,2}], 'once')), err.message);
%!   end
%! end
%! odd = fullfile (dir, 'r[1] *x');
%! mkdir (odd); mkdir (fullfile (dir, 'r1 *x'));
%! for c = 1:4
%!   copyfile (files{c}, fullfile (odd, sprintf ('c%d.mat', c)));
%! end
%! copyfile (files{1}, fullfile (dir, 'r1 *x', 'c9.mat'));
%! fit = ariw_combine (fullfile (odd, 'c*.mat'));
%! assert (same_bits (drop_run_facts (fit), drop_run_facts (one)));
%! star = fullfile (odd, '*');
%! copyfile (f24, star);
%! assert (ariw_combine ({files{1}, star, files{3}}).complete);
%! try
%!   ariw_combine (star);
%!   error ('a literal name read as a pattern');
%! catch err
%!   assert (err.identifier, 'ariw:missingChains');
%! end

%!error <ariw_combine: the run has 4 chains; no file holds chains 1, 3> ariw_combine (f24)
%!error <ariw_combine: the run has 4 chains; no file holds chain 2> ariw_combine (files([1 3 4]))
%!error <no file matches the pattern> ariw_combine (fullfile (dir, 'nothing*.mat'))
%!error <files must be a cell array> ariw_combine (3)
%!error <files must be a cell array> ariw_combine ({})
%!error <Invalid call> ariw_combine ()
