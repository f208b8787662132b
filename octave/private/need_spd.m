% NEED_SPD  Every n-by-n slice of S must be symmetric (ariw:notSymmetric)
% and positive definite (ariw:notPosDef).
%
%   need_spd (fname, name, S)
%
%   Symmetry allows a relative difference of sqrt(eps) between S and its
%   transpose, far above rounding and far below any real mistake (a
%   triangular factor in place of a covariance, say). The messages name the
%   slice: "p_sm0(:,:,17) is not positive definite".
function need_spd (fname, name, S)
  nslices = size (S, 3);
  for t = 1:nslices
    X = S(:,:,t);
    if (nslices > 1)
      what = sprintf ('%s(:,:,%d)', name, t);
    else
      what = name;
    end
    scale = max (abs (X(:)));
    if (any (any (abs (X - X.') > sqrt (eps) * scale)))
      fail (fname, 'notSymmetric', '%s is not symmetric', what);
    end
    [~, p] = chol (X);
    if (p ~= 0)
      fail (fname, 'notPosDef', '%s is not positive definite', what);
    end
  end
end
