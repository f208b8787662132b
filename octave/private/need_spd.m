% NEED_SPD  Every n-by-n slice of S must be symmetric (ariw:notSymmetric)
% and positive definite (ariw:notPosDef).
%
%   need_spd (fname, name, S)
%
%   Symmetry allows a relative difference of sqrt(eps) between S and its
%   transpose, far above rounding and far below any real mistake (a
%   triangular factor in place of a covariance, say). The messages name the
%   slice: "p_sm0(:,:,17) is not positive definite". Symmetry is tested for
%   all slices at once and the slice loop does no more than one Cholesky
%   factorisation each, since a sampler call checks every slice of its path.
function need_spd (fname, name, S)
  nslices = size (S, 3);
  n = size (S, 1);
  flat = reshape (S, n * n, nslices);
  gap = max (abs (flat - reshape (permute (S, [2 1 3]), n * n, nslices)), [], 1);
  bad = find (gap > sqrt (eps) * max (abs (flat), [], 1), 1);
  if (~isempty (bad))
    input_error (fname, 'notSymmetric', '%s is not symmetric', slice_name (name, bad, nslices));
  end
  for t = 1:nslices
    [~, p] = chol (S(:,:,t));
    if (p ~= 0)
      input_error (fname, 'notPosDef', '%s is not positive definite', slice_name (name, t, nslices));
    end
  end
end

function s = slice_name (name, t, nslices)
  if (nslices > 1)
    s = sprintf ('%s(:,:,%d)', name, t);
  else
    s = name;
  end
end
