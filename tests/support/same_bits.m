## tf = same_bits (x, y)
## True when two double arrays have the same size and the same bits in every
## element: NaN equals NaN of the same payload, and 0 differs from -0.
function tf = same_bits (x, y)
  tf = isequal (size (x), size (y)) && isequal (typecast (x(:), "uint64"), typecast (y(:), "uint64"));
endfunction
