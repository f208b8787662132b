% n = model_order (fname, params)
% The order n of the model: the rows of params.A, which must be a double
% array with at least one row. FNAME names the calling function in the
% messages; the full check of A is model_params'.
function n = model_order (fname, params)
  A = param_field (fname, params, 'A');
  need_double (fname, 'A', A);
  n = size (A, 1);
  if (n < 1)
    input_error (fname, 'badShape', 'A must be n-by-n with n >= 1; it is %s', size_text (A));
  end
end
