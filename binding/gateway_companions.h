// The exported companions every plug-in defines around its entry: the
// initialise, terminate and unload handlers, mexFunction, the build
// information query and, in R2017a builds, mexfilerequiredapiversion.
// Included by each entry's gateway source after it has defined kEntry,
// kResolved, g_module and its conversion function ENTRY##_api.
#pragma once

#include "binding/gateway.h"
#include "runtime/kept_block.h"

#ifndef ARIW_BUILD_RELEASE
#error "ARIW_BUILD_RELEASE must be 0x2016A or 0x2017A"
#endif

#if ARIW_BUILD_RELEASE == 0x2017A
// Other builds define this macro as empty, so ARIW_DEFINE_COMPANIONS can end with it without a
// condition of its own. Both pointers must be valid, since they are written unconditionally.
#define ARIW_DEFINE_REQUIRED_API_VERSION                                                               \
  ARIW_EXPORT void mexfilerequiredapiversion(unsigned int* buildRelease, unsigned int* targetApiVersion) { \
    *buildRelease = 0x2017A;                                                                           \
    *targetApiVersion = 0x07300000;                                                                    \
  }
#else
#define ARIW_DEFINE_REQUIRED_API_VERSION
#endif

// Expand this once per plug-in, after the unnamed namespace is closed, because mexFunction is a
// single exported name. ENTRY is pasted into the handler names and must match the prefix of the
// conversion function; kEntry, kResolved and g_module are found by name in the including source.
// run_gateway receives the handlers as pointers and registers the unload one at the start of a
// call. By the time of unloading, terminate_call has cleared the module's root, so the unload
// handler sets it up again, releases the kept block and only then clears it.
#define ARIW_DEFINE_COMPANIONS(ENTRY)                                                             \
  ARIW_EXPORT void ENTRY##_initialize(void) { ariw::initialize_call(g_module); }                 \
  ARIW_EXPORT void ENTRY##_terminate(void) { ariw::terminate_call(g_module); }                   \
  ARIW_EXPORT void ENTRY##_atexit(void) {                                                         \
    ariw::initialize_call(g_module);                                                              \
    ariw::release_kept_block();                                                                   \
    ariw::terminate_call(g_module);                                                               \
  }                                                                                               \
  ARIW_EXPORT void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {      \
    ariw::run_gateway(kEntry, g_module, ENTRY##_initialize, ENTRY##_terminate, ENTRY##_atexit,    \
                      ENTRY##_api, nlhs, plhs, nrhs, prhs);                                       \
  }                                                                                               \
  ARIW_EXPORT mxArray* emlrtMexFcnProperties(void) {                                              \
    return ariw::mex_fcn_properties(kEntry, ARIW_BUILD_RELEASE, kResolved);                       \
  }                                                                                               \
  ARIW_DEFINE_REQUIRED_API_VERSION
