## [n, p] = params_check (params, who)
## Checks one parameter draw of the model (fields A, C, nu, mu, PHI, B,
## V0inv, nu0) and returns the order n and the number p of covariates.
## WHO names the calling function in the messages.
function [n, p] = params_check (params, who)
  fields = {"A", "C", "nu", "mu", "PHI", "B", "V0inv", "nu0"};
  if (! isstruct (params) || ! isscalar (params))
    error ("ariw:badType", "%s: params must be a scalar struct with fields %s",
           who, strjoin (fields, ", "));
  endif
  missing = fields(! isfield (params, fields));
  if (! isempty (missing))
    error ("ariw:missingField", "%s: params has no field %s", who, strjoin (missing, ", "));
  endif
  for k = 1:numel (fields)
    v = params.(fields{k});
    if (! isnumeric (v) || ! isreal (v) || issparse (v) || ! all (isfinite (v(:))))
      error ("ariw:notFinite", "%s: params.%s must be a real finite numeric array", who, fields{k});
    endif
  endfor
  n = rows (params.A);
  p = columns (params.PHI);
  shape = @(f, r, c) isequal (size (params.(f)), [r, c]);
  checks = {"A", n, n; "C", n, n; "B", n, n; "V0inv", n, n; "mu", n, 1; "PHI", n, p; "nu", 1, 1; "nu0", 1, 1};
  for k = 1:rows (checks)
    if (! shape (checks{k,:}))
      error ("ariw:badShape", "%s: params.%s must be %d-by-%d (n = %d); it is %s",
             who, checks{k,1}, checks{k,2}, checks{k,3}, n, size_text (params.(checks{k,1})));
    endif
  endfor
  if (n < 1)
    error ("ariw:badShape", "%s: params.A must be n-by-n with n >= 1", who);
  endif
  if (! (params.nu > n + 1))
    error ("ariw:badValue", "%s: params.nu = %g must exceed n + 1 = %d", who, params.nu, n + 1);
  endif
  if (! (params.nu0 > n - 1))
    error ("ariw:badValue", "%s: params.nu0 = %g must exceed n - 1 = %d", who, params.nu0, n - 1);
  endif
  for f = {"C", "V0inv"}
    M = params.(f{1});
    [~, bad] = chol (M);
    if (bad || ! isequal (M, M.'))
      error ("ariw:notPosDef", "%s: params.%s is not symmetric positive definite", who, f{1});
    endif
  endfor
endfunction

function s = size_text (v)
  s = strjoin (arrayfun (@num2str, size (v), "UniformOutput", false), "-by-");
endfunction
