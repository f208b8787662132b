// The host services that are the same whatever the host: message texts,
// locations, raising, the host's own checks, and the interrupt flag's address.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "runtime/host.h"

namespace {

// Keeps what follows the last '/', so "runtime/host.cpp" becomes "host.cpp". A path without that
// separator is returned whole.
std::string bare_file(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

struct MessageText {
  const char* identifier;
  const char* text;  // {k} is replaced by argument k (1-based)
};

// Looked up by exact identifier in format_message. Placeholder numbers follow the order in which
// the raising code lists its arguments, so changing either side means changing both. Entries made
// of {1} and little else leave the wording to the raiser.
const MessageText kMessages[] = {
    {"EMLRT:runTime:WrongNumberOfInputs", "{2} expects exactly {1} input arguments."},
    {"EMLRT:runTime:TooManyOutputArguments", "Too many output arguments requested of {1}."},
    {"MATLAB:nomem", "Out of memory."},
    {"Coder:toolbox:LAPACKCallErrorInfo", "LAPACK routine {1} failed with info = {2}."},
    {"Coder:MATLAB:posdef", "Matrix must be positive definite."},
    {"Coder:MATLAB:square", "Matrix must be square."},
    {"Coder:MATLAB:innerdim", "Inner matrix dimensions must agree."},
    {"Coder:toolbox:mtimes_noDynamicScalarExpansion",
     "Inner matrix dimensions must agree; a 1-by-1 operand is not expanded to a scalar."},
    {"Coder:MATLAB:dimagree", "Matrix dimensions must agree."},
    {"Coder:toolbox:ElFunDomainError",
     "Domain error: {1} of a negative value; the result would be complex."},
    {"Coder:toolbox:int_forloop_overflow",
     "Loop upper bound equals intmax('{1}'); the loop counter would overflow."},
    {"Coder:MATLAB:NonIntegerInput", "Size argument must be a whole number between {1} and {2}."},
    {"Coder:toolbox:eml_assert_valid_size_arg_invalidSizeVector",
     "Size vector entries must be whole numbers between {1} and {2}."},
    {"Coder:MATLAB:pmaxsize", "Array would exceed the maximum of 2147483647 elements."},
    {"MATLAB:pmaxsize", "Array extent does not fit in 32 bits (maximum 2147483647)."},
    {"Coder:toolbox:diag_varsizedMatrixVector",
     "diag of a vector is not supported here: the argument must be a matrix."},
    {"Coder:FE:PotentialMatrixMatrix",
     "Shapes disagree: a row vector and a column vector are combined."},
    {"Coder:MATLAB:getReshapeDims_notSameNumel",
     "reshape cannot change the number of elements."},
    {"Coder:toolbox:reshape_emptyReshapeLimit",
     "reshape: a requested extent exceeds max(1, number of elements)."},
    {"ariw:runtime:indexOutOfBounds", "Index {1} is outside the valid range {2}..{3} of {4}."},
    {"ariw:runtime:nonIntegerValue", "{1} = {2} must be a whole number."},
    {"ariw:runtime:negativeValue", "{1} = {2} must not be negative."},
    {"ariw:runtime:sizeMismatch", "Sizes disagree: [{1}] and [{2}]."},
    {"ariw:runtime:dimensionMismatch", "Dimensions disagree: {1} and {2}."},
    {"ariw:runtime:subAssignSizeMismatch", "Assignment size mismatch: [{1}] into [{2}]."},
    {"ariw:runtime:loopRange", "Loop range {1}:{2}:{3} is not a valid counted range."},
    {"ariw:runtime:sizeOverflow", "Element count {1} * {2} exceeds 2147483647."},
    {"ariw:runtime:viewOutgrown",
     "A result of {2} elements does not fit the {1} elements of the slice or input it would be written into."},
    {"ariw:runtime:interrupted", "Interrupted by the user."},
    {"ariw:estimator:badInput", "{1}."},
    {"ariw:input:notDouble", "Input {1}."},
    {"ariw:input:complex", "Input {1}."},
    {"ariw:input:sparse", "Input {1}."},
    {"ariw:input:tooManyDimensions", "Input {1}."},
    {"ariw:input:tooLarge", "Input {1}."},
    {"ariw:input:notScalar", "Input {1}."},
};

std::string arg_text(const ariw::ErrorArg& a) {
  return a.is_text ? a.text : std::to_string(a.value);
}

// Joins extents with "x", so 3 and 4 give "3x4"; no extents give an empty string.
std::string dims_text(const int32_T* d, int32_T n) {
  std::string s;
  for (int32_T k = 0; k < n; ++k) s += (k ? "x" : "") + std::to_string(d[k]);
  return s;
}

// Seventeen significant digits identify a double exactly, so a value that just misses being whole
// is not shown as whole. The price is that 0.1 prints as 0.10000000000000001.
std::string number_text(real_T x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.17g", x);
  return buf;
}

// Local shortcut for the checks below: it turns the call site into an emlrtLocation, with the
// array name if there is one, and throws.
[[noreturn]] void raise_at(const emlrtStack* sp, const source_location& loc, const char* id,
                           std::initializer_list<ariw::ErrorArg> args, const char* array = nullptr) {
  emlrtErrorWithMessageIdR2012b(sp, emlrtLocation::here(loc, array), id, args);
}

}  // namespace

// Converts a standard source location into the host's record. The array field is set only for a
// non-null name, because a std::string must not be assigned from a null pointer.
emlrtLocation emlrtLocation::here(const source_location& loc, const char* array) {
  emlrtLocation w;
  w.function = loc.function_name();
  w.file = bare_file(loc.file_name());
  w.line = static_cast<int32_T>(loc.line());
  w.column = static_cast<int32_T>(loc.column());
  if (array) w.array = array;
  return w;
}

std::string ariw::format_message(const std::string& identifier, const std::vector<ErrorArg>& args,
                                 const emlrtLocation& where) {
  const char* text = nullptr;
  for (const MessageText& m : kMessages)
    if (identifier == m.identifier) text = m.text;
  std::string body;
  if (text) {
    for (const char* c = text; *c; ++c) {
      // Only a single digit from 1 to 9 between braces counts as a placeholder. The tests run left
      // to right and stop at the terminating zero, so a brace at the end of the text is never read
      // past.
      if (c[0] == '{' && c[1] >= '1' && c[1] <= '9' && c[2] == '}') {
        std::size_t k = static_cast<std::size_t>(c[1] - '1');
        // A missing argument shows as "?" instead of reading beyond the vector, so a wrong
        // argument list still yields a message.
        body += k < args.size() ? arg_text(args[k]) : "?";
        // Skips the digit and the closing brace; the loop's own increment has already accounted
        // for the opening one. Inserted text is not scanned for placeholders again.
        c += 2;
      } else {
        body += *c;
      }
    }
  } else {
    // An identifier without a table entry still produces a usable message: the identifier itself,
    // then the arguments separated by spaces.
    body = identifier;
    for (const ErrorArg& a : args) body += " " + arg_text(a);
  }
  // An empty location adds no suffix, which is how errors raised through emlrtErrMsgIdAndTxt stay
  // free of a position.
  if (!where.function.empty() || !where.file.empty()) {
    body += " (in " + where.function;
    if (!where.file.empty())
      body += " at " + where.file + ":" + std::to_string(where.line) + ":" + std::to_string(where.column);
    body += ")";
  }
  return body;
}

// The single point where the errors in this file are thrown. Throwing a C++ exception unwinds the
// stack, and that is what makes each EmxOwner on the way release its array.
void emlrtErrorWithMessageIdR2012b(const emlrtStack*, const emlrtLocation& where, const char* identifier,
                                   std::initializer_list<ariw::ErrorArg> args) {
  ariw::Error e;
  e.identifier = identifier;
  // The arguments are copied into the error because the initializer list's storage does not
  // outlive the raising call.
  e.args.assign(args.begin(), args.end());
  e.where = where;
  e.message = ariw::format_message(e.identifier, e.args, e.where);
  throw e;
}

void emlrtErrMsgIdAndTxt(const emlrtStack* sp, const char* identifier,
                         std::initializer_list<ariw::ErrorArg> args) {
  emlrtErrorWithMessageIdR2012b(sp, emlrtLocation{}, identifier, args);
}

// The text is passed on as the identifier, so the message is that text itself unless it equals an
// identifier in the table.
void emlrtCallMATLABR2012b(const emlrtStack* sp, const char*, const char* text,
                           const source_location& loc) {
  raise_at(sp, loc, text, {});
}

// Both limits are inclusive, and the index comes back unchanged so the check can sit inside a
// subscript. With low 1 and high 0, an empty array, no index passes.
int32_T emlrtDynamicBoundsCheckR2012b(int32_T index, int32_T low, int32_T high, const char* array,
                                      const emlrtStack* sp, const source_location& loc) {
  if (index < low || index > high)
    raise_at(sp, loc, "ariw:runtime:indexOutOfBounds", {index, low, high, array}, array);
  return index;
}

void emlrtIntegerCheckR2012b(real_T x, const char* name, const emlrtStack* sp,
                             const source_location& loc) {
  // Infinity equals its own floor, so the first comparison alone would let it through. NaN already
  // fails it, as it is unequal to anything.
  if (x != std::floor(x) || std::isinf(x) || std::isnan(x))
    raise_at(sp, loc, "ariw:runtime:nonIntegerValue", {name, number_text(x)});
}

real_T emlrtNonNegativeCheckR2012b(real_T x, const char* name, const emlrtStack* sp,
                                   const source_location& loc) {
  // Written as a negated >= so that NaN, for which each ordered comparison is false, is refused
  // too. Negative zero passes.
  if (!(x >= 0.0)) raise_at(sp, loc, "ariw:runtime:negativeValue", {name, number_text(x)});
  return x;
}

void emlrtSizeEqCheck1DR2012b(int32_T a, int32_T b, const emlrtStack* sp, const source_location& loc) {
  if (a != b) raise_at(sp, loc, "ariw:runtime:sizeMismatch", {a, b});
}

void emlrtDimSizeEqCheckR2012b(int32_T a, int32_T b, const emlrtStack* sp, const source_location& loc) {
  if (a != b) raise_at(sp, loc, "ariw:runtime:dimensionMismatch", {a, b});
}

// Compares position by position but reports both full shapes, so a clash of 3x4 with 3x5 is
// readable from the message. Both arrays must hold at least ndims extents.
void emlrtSizeEqCheckNDR2012b(const int32_T* a, const int32_T* b, int32_T ndims, const emlrtStack* sp,
                              const source_location& loc) {
  for (int32_T k = 0; k < ndims; ++k)
    if (a[k] != b[k])
      raise_at(sp, loc, "ariw:runtime:sizeMismatch", {dims_text(a, ndims), dims_text(b, ndims)});
}

// Walks both shapes in step, skipping extents of 1 on either side, and accepts when both run out
// together. A 2x1x3 source fits a 2x3 target, while 3x2 does not, because order still matters.
void emlrtSubAssignSizeCheckR2012b(const int32_T* target, int32_T ntarget, const int32_T* source,
                                   int32_T nsource, const emlrtStack* sp, const source_location& loc) {
  // Singleton extents do not count: a 3x1 block fits a 3-element target.
  int32_T t = 0, s = 0;
  for (;;) {
    while (t < ntarget && target[t] == 1) ++t;
    while (s < nsource && source[s] == 1) ++s;
    if (t >= ntarget || s >= nsource) break;
    // At a mismatch both positions stand on extents other than 1, so the skipping loops below do
    // not move and the final test raises.
    if (target[t] != source[s]) break;
    ++t;
    ++s;
  }
  while (t < ntarget && target[t] == 1) ++t;
  while (s < nsource && source[s] == 1) ++s;
  // The source is listed first because the template reads "[{1}] into [{2}]".
  if (t < ntarget || s < nsource)
    raise_at(sp, loc, "ariw:runtime:subAssignSizeMismatch",
             {dims_text(source, nsource), dims_text(target, ntarget)});
}

void emlrtForLoopVectorCheckR2012b(real_T start, real_T step, real_T end, const emlrtStack* sp,
                                   const source_location& loc) {
  bool bad = std::isnan(start) || std::isnan(step) || std::isnan(end) || std::isinf(start) ||
             std::isinf(end) || step == 0.0;
  // The count is computed only after the values passed the first test, which keeps a zero step out
  // of the division. 1:2:10 gives floor(4.5) + 1 = 5 rounds; an empty range such as 1:1:0 gives 0
  // and is accepted.
  if (!bad) {
    real_T count = std::floor((end - start) / step) + 1.0;
    bad = count > 2147483647.0;
  }
  if (bad)
    raise_at(sp, loc, "ariw:runtime:loopRange",
             {number_text(start), number_text(step), number_text(end)});
}

// Multiplies in 64 bits, where two 32-bit factors cannot overflow, and then checks the range.
// 65536 * 32768 is 2147483648, one too many, and raises; a negative product raises as well.
int32_T emlrtSizeMulR2012b(int32_T a, int32_T b, const emlrtStack* sp, const source_location& loc) {
  int64_T p = static_cast<int64_T>(a) * static_cast<int64_T>(b);
  if (p > 2147483647LL || p < 0) raise_at(sp, loc, "ariw:runtime:sizeOverflow", {a, b});
  return static_cast<int32_T>(p);
}

void emlrtHeapAllocationErrorR2012b(const emlrtStack* sp, const source_location& loc) {
  raise_at(sp, loc, "MATLAB:nomem", {});
}

// The address is fetched once, during static initialisation. Since the target is volatile, each
// read through the pointer looks at the flag again instead of reusing an earlier value.
const volatile int* emlrtBreakCheckR2012bFlagVar = emlrtGetBreakCheckFlagAddressR2012b();
