% seed_check (seed, who)
% A seed is a non-empty vector of whole numbers in [0, 2^32).
function seed_check (seed, who)
  if (~(isnumeric (seed) && isreal (seed) && isvector (seed) && all (seed >= 0) ...
        && all (seed == fix (seed)) && all (seed < 2^32)))
    error ('ariw:badValue', '%s: seed must be a whole number in [0, 2^32), or a vector of them', who);
  end
end
