/*
 * Turns a named failure into a thrown ariw::Error: each function picks one identifier with its
 * arguments and hands them to the host layer, which looks up the text and throws. Functions that
 * take a location go through raise, so their message ends with the caller's position; the two
 * argument-count errors pass none. Identifiers must match the kMessages table in runtime/host.cpp
 * exactly, otherwise the message is just the identifier followed by its arguments.
 */
#include "runtime/error_catalogue.h"

namespace ariw {
namespace {
// The order of args is the numbering of the placeholders: the first entry fills {1}, the second
// {2}.
[[noreturn]] void raise(const emlrtStack* sp, const source_location& loc, const char* id,
                        std::initializer_list<ErrorArg> args = {}) {
  emlrtErrorWithMessageIdR2012b(sp, emlrtLocation::here(loc), id, args);
}
}  // namespace

void error_wrong_number_of_inputs(const emlrtStack* sp, int32_T expected, const char* entry) {
  // The text names the second argument first: 3 and "f" give "f expects exactly 3 input
  // arguments."
  emlrtErrMsgIdAndTxt(sp, "EMLRT:runTime:WrongNumberOfInputs", {expected, entry});
}
void error_too_many_outputs(const emlrtStack* sp, const char* entry) {
  emlrtErrMsgIdAndTxt(sp, "EMLRT:runTime:TooManyOutputArguments", {entry});
}
void error_nomem(const emlrtStack* sp, const source_location& loc) { raise(sp, loc, "MATLAB:nomem"); }
void error_lapack_call(const emlrtStack* sp, const char* routine, int32_T info, const source_location& loc) {
  raise(sp, loc, "Coder:toolbox:LAPACKCallErrorInfo", {routine, info});
}
void error_posdef(const emlrtStack* sp, const source_location& loc) { raise(sp, loc, "Coder:MATLAB:posdef"); }
void error_square(const emlrtStack* sp, const source_location& loc) { raise(sp, loc, "Coder:MATLAB:square"); }
void error_innerdim(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:MATLAB:innerdim");
}
void error_no_scalar_expansion(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:toolbox:mtimes_noDynamicScalarExpansion");
}
void error_dimagree(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:MATLAB:dimagree");
}
void error_domain(const emlrtStack* sp, const char* function, const source_location& loc) {
  raise(sp, loc, "Coder:toolbox:ElFunDomainError", {function});
}
void error_forloop_overflow(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:toolbox:int_forloop_overflow", {"int32"});
}
void error_non_integer_input(const emlrtStack* sp, const source_location& loc) {
  // The lower limit is written as a subtraction because 2147483648 does not fit a 32-bit int
  // literal.
  raise(sp, loc, "Coder:MATLAB:NonIntegerInput", {int32_T(-2147483647 - 1), int32_T(2147483647)});
}
void error_invalid_size_vector(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:toolbox:eml_assert_valid_size_arg_invalidSizeVector",
        {int32_T(-2147483647 - 1), int32_T(2147483647)});
}
void error_pmaxsize(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:MATLAB:pmaxsize");
}
void error_diag_vector(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:toolbox:diag_varsizedMatrixVector");
}
void error_matrix_matrix(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:FE:PotentialMatrixMatrix");
}
void error_reshape_numel(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:MATLAB:getReshapeDims_notSameNumel");
}
void error_reshape_empty_limit(const emlrtStack* sp, const source_location& loc) {
  raise(sp, loc, "Coder:toolbox:reshape_emptyReshapeLimit");
}

void error_view_outgrown(const emlrtStack* sp, int32_T allocated, int32_T required, const source_location& loc) {
  // Capacity goes first although the text mentions it last: 10 and 12 read "A result of 12
  // elements does not fit the 10 elements".
  raise(sp, loc, "ariw:runtime:viewOutgrown", {allocated, required});
}

}  // namespace ariw
