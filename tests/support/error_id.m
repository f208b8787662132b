## id = error_id (f, nout)
## Calls f () asking for nout outputs (1 unless given) and returns the
## identifier of the error it raises: "" when it returns normally, and
## "<no identifier> MESSAGE" for an error that has none, so that a test
## expecting an identifier fails readably either way.
##
##   assert (error_id (@() gen_Inuwishinv (-ones (2, 1), 0)), "Coder:toolbox:ElFunDomainError");
function id = error_id (f, nout)
  if (nargin < 2)
    nout = 1;
  endif
  id = "";
  out = cell (1, nout);
  try
    [out{:}] = f ();
  catch err
    id = err.identifier;
    if (isempty (id))
      id = ["<no identifier> " err.message];
    endif
  end_try_catch
endfunction
