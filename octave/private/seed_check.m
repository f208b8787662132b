% SEED_CHECK  A seed is a non-empty vector of whole numbers in [0, 2^32)
% (ariw:badValue).
%
%   seed_check (fname, seed)
function seed_check (fname, seed)
  if (~(isnumeric (seed) && isreal (seed) && isvector (seed) && all (seed >= 0) ...
        && all (seed == fix (seed)) && all (seed < 2^32)))
    input_error (fname, 'badValue', 'seed must be a whole number in [0, 2^32), or a vector of them');
  end
end
