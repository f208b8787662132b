## E = ariw_reliability_cases ()
## Small calls of every entry for the whole-process reliability tests (Octave
## under memcheck, the soak): per entry its builds, the function, its output
## count, valid argument lists (ranges and diagonal matrices among them) and
## failing calls, one per row of the entry's failure table and of the
## gateway's, each with its identifier. Needs tests/sampler and
## tests/response on the path (pg_case, resp_case).
function E = ariw_reliability_cases ()
  E = struct ("builds", {}, "f", {}, "nout", {}, "valid", {}, "failing", {});

  ## Generator.
  c2r = [4 1; 9 2; 16 3];
  snr = [0.5 -1; 0.25 2; -0.75 0.125];
  valid = {{c2r, snr}, ...
           {1:3, zeros(0, 3)}, ...                         # a range: n = 1, T = 3
           {2 + ones(3, 3), eye(3)}, ...                   # a diagonal matrix
           {cat(3, c2r, c2r + 1), cat(3, snr, -snr)}};
  failing = {{{-c2r, snr}, "Coder:toolbox:ElFunDomainError"}
             {{c2r, snr(:, 1)}, "ariw:runtime:indexOutOfBounds"}
             {{cat(3, c2r, c2r), snr}, "ariw:runtime:indexOutOfBounds"}
             {{c2r, [snr; snr(1, :)]}, "ariw:runtime:sizeMismatch"}
             {{zeros(1, 2), zeros(0, 2)}, "Coder:MATLAB:posdef"}};
  E(end + 1) = entry ({"iw_innovations", "iw_innovations_r2016a"}, @gen_Inuwishinv, 1, valid, ...
                      [failing; gateway(valid{1}, 1, [], 1)]);

  ## Sampler.
  n = 2; N = 4; T = 3;
  a = pg_case (n, N, T, 20);
  b = a; b{5} = 0.4 * eye (n); b{6} = 0.6 * eye (n); b{10} = (a{4} - n - 1) * eye (n);   # diagonal A, C, V0inv
  c = a; c{14} = (1:T) / (T + 1);                                                        # a range of uniforms
  valid = {a, b, c, pg_case(1, 1, 2, 21), pg_case(3, 3, 2, 22)};
  oob = "ariw:runtime:indexOutOfBounds";
  rows = {11, zeros(n, N, 0), oob
          11, zeros(n, 0, T), oob
          2,  a{2}(1:T-1,:), oob
          3,  a{3}(1:T-1,:), oob
          1,  a{1}(:,:,1:T-1), oob
          12, a{12}(:,1:N-1,:), oob
          12, a{12}(:,:,1:T-1), oob
          13, zeros(0, T), oob
          13, a{13}(1:N-1,:), oob
          13, a{13}(:,1:T-1), oob
          14, a{14}(1:T-1), oob
          1,  cat(2, a{1}, ones(n, 1, T)), "Coder:MATLAB:square"
          1,  repmat(eye(n+1), 1, 1, T), "ariw:runtime:subAssignSizeMismatch"
          4,  n + 1, "Coder:MATLAB:posdef"
          10, -eye(n), "Coder:MATLAB:posdef"
          5,  eye(n+1), "Coder:MATLAB:innerdim"
          6,  eye(n+1), "ariw:runtime:sizeMismatch"
          7,  zeros(n+1, 1), "ariw:runtime:sizeMismatch"
          8,  zeros(n, 3), "Coder:MATLAB:innerdim"
          9,  eye(n+1), "Coder:MATLAB:innerdim"
          3,  [a{3}, a{3}], "Coder:MATLAB:innerdim"
          2,  [a{2}, a{2}(:,1)], "ariw:runtime:sizeMismatch"
          12, [a{12}; a{12}], "ariw:runtime:sizeMismatch"
          11, -a{11}, "Coder:toolbox:ElFunDomainError"
          13, 1.5 * ones(N, T), oob
          14, 1.5 * ones(T, 1), oob};
  E(end + 1) = entry ({"pg_sampler", "pg_sampler_r2017a"}, @pgibbs_ruvo_fast7e_mex, 3, valid, ...
                      [replaced(a, rows); gateway(a, 11, 4, 3)]);

  ## Response (n = 2, p = 2, K = 3, nlength = 4, m = 3).
  a = resp_case (2, 2, 3, 4, 31);
  b = a; b{12} = eye (3); b{10} = 1.5 * eye (2);             # diagonal Q and SIG0
  c = resp_case (1, 1, 2, 3, 33); c{9} = 0.5;
  d = c; d{4} = 0.3; d{9} = 1:1;                             # a range as y0
  valid = {a, b, c, d, resp_case(3, 1, 2, 2, 34)};
  w1 = a{15}; w1(:, :, 2, 3) = -eye (2);
  w2 = a{15}; w2(1, 1, 1, 2) = NaN;
  rows = {8,  1.5, "ariw:runtime:nonIntegerValue"
          8,  4, "ariw:runtime:indexOutOfBounds"
          1,  ones(2, 3), "Coder:MATLAB:innerdim"
          1,  0.5, "Coder:toolbox:mtimes_noDynamicScalarExpansion"
          3,  eye(3), "ariw:runtime:sizeMismatch"
          3,  [1; 2], "ariw:runtime:sizeMismatch"
          11, [a{11} a{11}], "ariw:runtime:dimensionMismatch"
          5,  [a{5} a{5}], "ariw:runtime:dimensionMismatch"
          14, a{14}(1:3, :), "Coder:MATLAB:innerdim"
          6,  4, "Coder:MATLAB:posdef"
          15, w1, "Coder:toolbox:ElFunDomainError"
          15, w2, "Coder:MATLAB:posdef"
          7,  2.5, "ariw:runtime:nonIntegerValue"
          7,  -1, "ariw:runtime:negativeValue"
          7,  0, "ariw:runtime:indexOutOfBounds"
          9,  zeros(2, 0), "ariw:runtime:indexOutOfBounds"
          15, a{15}(:, :, :, 1:3), "ariw:runtime:indexOutOfBounds"
          16, a{16}(:, :, 1:3), "ariw:runtime:indexOutOfBounds"
          4,  ones(2, 3), "Coder:MATLAB:innerdim"
          4,  zeros(65536, 0), "Coder:MATLAB:NonIntegerInput"};
  more = {{[a(1:9), {[a{10}, [0.1; 0.1]; 0.1 0.1 1]}, a(11:13), {ones(9, 3) / 9}, a(15:16)], ...
           "Coder:MATLAB:innerdim"}
          {[{a{1}(:, 1)}, a(2:9), {1}, a(11:13), {ones(1, 3)}, a(15:16)], "Coder:toolbox:reshape_emptyReshapeLimit"}};
  E(end + 1) = entry ({"logvol_response", "logvol_response_r2016a"}, @condi_exp_logdiag2017withUNC, 5, valid, ...
                      [replaced(a, rows); more; gateway(a, 15, 6, 5)]);
endfunction

function e = entry (builds, f, nout, valid, failing)
  e = struct ("builds", {builds}, "f", f, "nout", nout, "valid", {valid}, "failing", {failing});
endfunction

## One failing call per row {position, replacement, identifier}.
function F = replaced (a, rows)
  F = cell (size (rows, 1), 1);
  for k = 1:size (rows, 1)
    b = a;
    b{rows{k, 1}} = rows{k, 2};
    F{k} = {b, rows{k, 3}};
  endfor
endfunction

## The gateway's refusals: argument counts (a third cell asks for one output
## more), classes of the array input at position `arr`, a non-scalar at the
## scalar position `sc` (none for the generator), too many dimensions.
function F = gateway (a, arr, sc, nout)
  F = {{a(1:end-1), "EMLRT:runTime:WrongNumberOfInputs"}
       {[a, {1}], "EMLRT:runTime:WrongNumberOfInputs"}
       {a, "EMLRT:runTime:TooManyOutputArguments", nout + 1}};
  bad = {arr, single(a{arr}), "ariw:input:notDouble"
         arr, a{arr} + 1i, "ariw:input:complex"
         arr, sparse(a{arr}(:, :, 1)), "ariw:input:sparse"
         arr, int8(a{arr}), "ariw:input:notDouble"
         arr, ones(2, 2, 2, 2, 2), "ariw:input:tooManyDimensions"};
  if (! isempty (sc))
    bad(end + 1, :) = {sc, [a{sc}, a{sc}], "ariw:input:notScalar"};
  endif
  for k = 1:rows (bad)
    b = a;
    b{bad{k, 1}} = bad{k, 2};
    F{end + 1, 1} = {b, bad{k, 3}};
  endfor
endfunction
