% PROPOSAL_SCALES  The first scales of the Metropolis proposals of A, C
% and nu, which the chains adapt during burn-in.
%
%   scale0 = proposal_scales ()
function scale0 = proposal_scales ()
  scale0 = struct ('A', 0.02, 'C', 0.1, 'nu', 2);
end
