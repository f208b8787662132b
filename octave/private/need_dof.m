% NEED_DOF  The chi-square variates x (n rows, any number of columns and
% slices) must carry dof - k + 1 degrees of freedom in row k: the mean of
% row k must lie within 10 standard errors of dof - k + 1 (ariw:badValue).
%
%   need_dof (fname, name, x, dof, dofname)
%
%   This catches variates drawn with another degree of freedom than the
%   call's (say the previous nu of a Metropolis chain). The sum of a row's
%   M variates is chi-square with M*d degrees of freedom; rows with M*d below
%   50 are not tested, and for the others a false alarm has a probability
%   below 1e-10 (the upper tail of chi-square(50) ten standard deviations
%   out, the most skewed case).
function need_dof (fname, name, x, dof, dofname)
  n = size (x, 1);
  x = reshape (x, n, []);
  M = size (x, 2);
  for k = 1:n
    d = dof - k + 1;
    if (M * d < 50)
      continue;
    end
    se = sqrt (2 * d / M);
    got = mean (x(k, :));
    if (abs (got - d) > 10 * se)
      input_error (fname, 'badValue', ['%s row %d has mean %.4g; chi-square variates with %s - k + 1 = %g ' ...
            'degrees of freedom have mean %g (standard error %.2g): were they drawn with another %s?'], ...
            name, k, got, dofname, d, d, se, dofname);
    end
  end
end
