% NEED_DOF  The chi-square variates x (n rows, any number of columns and
% slices) must carry dof - k + 1 degrees of freedom in row k: the mean of
% row k must lie within 10 standard errors of dof - k + 1 (ariw:badValue).
%
%   need_dof (fname, name, x, dof, dofname)
%
%   This catches variates drawn with another degree of freedom than the
%   call's (say the previous nu of a Metropolis chain). Rows with fewer than
%   50 variates are not tested: with 50 or more a false alarm has a
%   probability below 1e-10 even for one degree of freedom, where the
%   chi-square law is most skewed.
function need_dof (fname, name, x, dof, dofname)
  n = size (x, 1);
  x = reshape (x, n, []);
  M = size (x, 2);
  if (M < 50)
    return;
  end
  for k = 1:n
    d = dof - k + 1;
    se = sqrt (2 * d / M);
    got = mean (x(k, :));
    if (abs (got - d) > 10 * se)
      fail (fname, 'badValue', ['%s row %d has mean %.4g; chi-square variates with %s - k + 1 = %g ' ...
            'degrees of freedom have mean %g (standard error %.2g): were they drawn with another %s?'], ...
            name, k, got, dofname, d, d, se, dofname);
    end
  end
end
