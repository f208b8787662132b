// The host run-time services the numerical code calls: error raising, the
// host's own checks, memory, interrupt polling and scalar math.
//
// Most of them are the same whatever the host and are implemented here, in
// runtime/host.cpp. What only a host can supply (memory, the interrupt flag
// and its check, the quiet NaN) is marked "supplied by the host" below and is
// implemented in binding/: over the MEX API for the plug-ins
// (binding/emlrt_mex.cpp) and without a host for the library, tests and
// benchmarks (binding/emlrt_standalone.cpp). Nothing in the numerical code
// sees the host's own interface.
//
// Errors are C++ exceptions of one type, ariw::Error. A raise unwinds every
// frame; scoped owners (runtime/emx_array.h) release their arrays on the way,
// and only the gateway catches the error and hands it to the host.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/rtwtypes.h"

// The caller's column: clang has a builtin for it; gcc gives it only through
// std::source_location, which clang 14 cannot compile.
#if __has_builtin(__builtin_COLUMN)
#define ARIW_CALLER_COLUMN() __builtin_COLUMN()
#else
#include <source_location>
#define ARIW_CALLER_COLUMN() std::source_location::current().column()
#endif

namespace ariw {

// Where a call sits in the source: routine, file, line and column (line and
// column kept in every error location as the design fixes them). Used as a
// default argument (ARIW_HERE), it is filled in at the caller's site. It has
// the members of std::source_location but is built from the compiler
// builtins that gcc and clang share.
// The routine is the bare name (a lambda's is "operator()").
class source_location {
 public:
  static constexpr source_location current(const char* file = __builtin_FILE(),
                                           const char* function = __builtin_FUNCTION(),
                                           uint32_T line = __builtin_LINE(),
                                           uint32_T column = ARIW_CALLER_COLUMN()) noexcept {
    source_location loc;
    loc.file_ = file;
    loc.function_ = function;
    loc.line_ = line;
    loc.column_ = column;
    return loc;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr uint32_T line() const noexcept { return line_; }
  constexpr uint32_T column() const noexcept { return column_; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  uint32_T line_ = 0;
  uint32_T column_ = 0;
};

}  // namespace ariw

using ariw::source_location;
#define ARIW_HERE source_location::current()

// Call-stack record: every function that can raise receives one.
struct emlrtStack {
  const char* site;        // current routine, or null at the gateway
  void* tls;               // root run-time state of the call
  const emlrtStack* prev;  // caller's record, or null
};

// Where a check sits in the source: routine, bare file name, line, column,
// and for an index check the name of the indexed array.
struct emlrtLocation {
  std::string function;
  std::string file;
  int32_T line = 0;
  int32_T column = 0;
  std::string array;

  static emlrtLocation here(const source_location& loc, const char* array = nullptr);
};

namespace ariw {

// One message argument: text or a signed 32-bit integer.
struct ErrorArg {
  bool is_text;
  std::string text;
  int32_T value;
  ErrorArg(const char* t) : is_text(true), text(t ? t : ""), value(0) {}
  ErrorArg(const std::string& t) : is_text(true), text(t), value(0) {}
  ErrorArg(int32_T v) : is_text(false), value(v) {}
};

// The one error type of the system: identifier, arguments, location and the
// message shown to the user (which contains the arguments and the location).
struct Error {
  std::string identifier;
  std::vector<ErrorArg> args;
  emlrtLocation where;
  std::string message;
};

// A pending user interrupt, raised by emlrtBreakCheckR2012b. The gateway turns
// it into the host's own interrupt once every frame has been unwound.
struct Interrupt {};

// The message text for an identifier and its arguments, followed by the
// location. Exposed so that tests can check what users read.
std::string format_message(const std::string& identifier, const std::vector<ErrorArg>& args,
                           const emlrtLocation& where);

}  // namespace ariw


// ---- Raising -------------------------------------------------------------

[[noreturn]] void emlrtErrorWithMessageIdR2012b(const emlrtStack* sp, const emlrtLocation& where,
                                                const char* identifier,
                                                std::initializer_list<ariw::ErrorArg> args = {});
[[noreturn]] void emlrtErrMsgIdAndTxt(const emlrtStack* sp, const char* identifier,
                                      std::initializer_list<ariw::ErrorArg> args = {});
// The host's error function called with one text: raises that text as the
// error's identifier and message.
[[noreturn]] void emlrtCallMATLABR2012b(const emlrtStack* sp, const char* function, const char* text,
                                        const source_location& loc = ARIW_HERE);

// ---- The host's own checks (identifiers documented in docs/errors.md) -----

int32_T emlrtDynamicBoundsCheckR2012b(int32_T index, int32_T low, int32_T high, const char* array,
                                      const emlrtStack* sp, const source_location& loc = ARIW_HERE);
void emlrtIntegerCheckR2012b(real_T x, const char* name, const emlrtStack* sp,
                             const source_location& loc = ARIW_HERE);
real_T emlrtNonNegativeCheckR2012b(real_T x, const char* name, const emlrtStack* sp,
                                   const source_location& loc = ARIW_HERE);
void emlrtSizeEqCheck1DR2012b(int32_T a, int32_T b, const emlrtStack* sp,
                              const source_location& loc = ARIW_HERE);
void emlrtDimSizeEqCheckR2012b(int32_T a, int32_T b, const emlrtStack* sp,
                               const source_location& loc = ARIW_HERE);
void emlrtSizeEqCheckNDR2012b(const int32_T* a, const int32_T* b, int32_T ndims, const emlrtStack* sp,
                              const source_location& loc = ARIW_HERE);
void emlrtSubAssignSizeCheckR2012b(const int32_T* target, int32_T ntarget, const int32_T* source,
                                   int32_T nsource, const emlrtStack* sp,
                                   const source_location& loc = ARIW_HERE);
void emlrtForLoopVectorCheckR2012b(real_T start, real_T step, real_T end, const emlrtStack* sp,
                                   const source_location& loc = ARIW_HERE);
int32_T emlrtSizeMulR2012b(int32_T a, int32_T b, const emlrtStack* sp,
                           const source_location& loc = ARIW_HERE);

// ---- Memory (supplied by the host) ---------------------------------------

void* emlrtMallocMex(size_t bytes);
void* emlrtCallocMex(size_t count, size_t size);
void emlrtFreeMex(void* block);
[[noreturn]] void emlrtHeapAllocationErrorR2012b(const emlrtStack* sp,
                                                 const source_location& loc = ARIW_HERE);

// ---- Interrupt -----------------------------------------------------------

// Address of the host's interrupt flag (supplied by the host); stored by each
// plug-in's initialise step and read by every poll.
const volatile int* emlrtGetBreakCheckFlagAddressR2012b();
extern const volatile int* emlrtBreakCheckR2012bFlagVar;
// Raises a pending user interrupt, otherwise returns (supplied by the host).
void emlrtBreakCheckR2012b(const emlrtStack* sp);

// The poll made on every pass of a long loop.
inline void emlrtPollInterrupt(const emlrtStack* sp) {
  if (*emlrtBreakCheckR2012bFlagVar != 0) emlrtBreakCheckR2012b(sp);
}

// ---- Scalar math ---------------------------------------------------------

inline real_T muDoubleScalarAbs(real_T x) { return std::fabs(x); }
inline real_T muDoubleScalarFloor(real_T x) { return std::floor(x); }
inline real_T muDoubleScalarExp(real_T x) { return std::exp(x); }
inline real_T muDoubleScalarLog(real_T x) { return std::log(x); }
inline real_T muDoubleScalarSqrt(real_T x) { return std::sqrt(x); }
inline real_T muDoubleScalarMax(real_T a, real_T b) { return a >= b ? a : b; }
inline boolean_T muDoubleScalarIsNaN(real_T x) { return std::isnan(x); }
inline boolean_T muDoubleScalarIsInf(real_T x) { return std::isinf(x); }
inline int32_T muIntScalarMax_sint32(int32_T a, int32_T b) { return a >= b ? a : b; }
inline int32_T muIntScalarMin_sint32(int32_T a, int32_T b) { return a <= b ? a : b; }
inline uint32_T muIntScalarMax_uint32(uint32_T a, uint32_T b) { return a >= b ? a : b; }
namespace ariw {
// The host's quiet NaN (supplied by the host).
real_T host_nan();
}  // namespace ariw
