// The gateway frame shared by every plug-in: argument counts, the per-call
// run-time state, wrapping inputs without copying, handing results to the
// host without copying, and raising errors through the host from the
// outermost frame only.
#pragma once

#include "runtime/host.h"
#include "mex.h"
#include "runtime/emx_array.h"

namespace ariw {

// The host's context record of one module.
struct emlrtContext {
  bool bFirstTime;
  bool bInitialized;
  uint32_T fVersionInfo;  // build release: 0x2016A or 0x2017A
  void (*fErrorFunction)(void);
  const char* fFunctionName;
  const void* fRTCallStack;
  bool bDebugMode;
};

// Root run-time state of one call.
struct RootState {
  const emlrtContext* context;
  int32_T allocCount;
};

struct EntryInfo {
  const char* name;
  int32_T numInputs;
  int32_T numOutputs;
  const char* const* inputNames;
};

// The conversion function of an entry: wraps prhs, runs the entry, fills
// one slot per output.
using ApiFunction = void (*)(const emlrtStack* sp, const mxArray* const prhs[], mxArray* plhs[]);

// The module-global state of one plug-in.
struct ModuleState {
  emlrtContext context;
  RootState* root;  // emlrtRootTLSGlobal: live from initialise to terminate
  RootState rootStorage;
};

// Initialise and terminate steps of an entry's companions: create the root
// run-time state and store the interrupt flag's address; destroy the root.
void initialize_call(ModuleState& module);
void terminate_call(ModuleState& module);

// mexFunction's body: steps 1 to 8 of the frame, with every error and
// interrupt raised through the host after all our frames have unwound.
void run_gateway(const EntryInfo& entry, ModuleState& module, void (*initialize)(void),
                 void (*terminate)(void), void (*atexit_handler)(void), ApiFunction api, int nlhs,
                 mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// Wraps a real double host array with at most nd dimensions (trailing extents
// of 1 filled in) as `rec`, borrowing its buffer. Refuses, naming the input,
// a class other than double, complex or sparse data and too many dimensions.
void wrap_array(const emlrtStack* sp, const mxArray* a, const char* name, int32_T nd, emxArray_real_T* rec);
// Reads a real double one-by-one input.
real_T wrap_scalar(const emlrtStack* sp, const mxArray* a, const char* name);

// Hands the result's buffer to a new host array with nd dimensions (a
// one-dimensional result becomes a column); the record no longer owns it.
mxArray* hand_over(emxArray_real_T* rec, int32_T nd);

// The build-information structure: Version, ResolvedFunctions, EntryPoints,
// CoverageInfo.
// `resolved` is a null-terminated list of the routines the entry resolves.
mxArray* mex_fcn_properties(const EntryInfo& entry, uint32_T release, const char* const* resolved);

// "Version" text of a build release.
inline const char* version_text(uint32_T release) {
  return release == 0x2017A ? "9.2.0.538062 (R2017a)" : "9.0.0.341360 (R2016a)";
}

}  // namespace ariw

#define ARIW_EXPORT extern "C" __attribute__((visibility("default")))
