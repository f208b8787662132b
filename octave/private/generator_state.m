% old = generator_state (seed)
% old = generator_state (state)
% state = generator_state ()
% Seeds or restores the three Octave generators the toolbox draws from
% (rand, randn, randg) and returns their previous states as a struct.
% A numeric SEED (a vector of whole numbers, e.g. [seed, chain]) seeds
% each generator from SEED with a distinct last element, so that the
% uniform, normal and gamma streams never start from the same state.
% A struct STATE (as returned) restores the generators exactly.
function old = generator_state (s)
  old = struct ('rand', rand ('state'), 'randn', randn ('state'), 'randg', randg ('state'));
  if (nargin == 0)
    return;
  end
  if (isstruct (s))
    rand ('state', s.rand); randn ('state', s.randn); randg ('state', s.randg);
  else
    s = double (s(:));
    rand ('state', [s; 1]); randn ('state', [s; 2]); randg ('state', [s; 3]);
  end
end
