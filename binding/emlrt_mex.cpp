// The services runtime/host.h leaves to the host, over the MEX API. Memory
// comes from the host's allocator so that result buffers can be handed to
// host arrays without copying; the interrupt flag and the NaN are the host's.
#include "runtime/host.h"
#include "mex.h"

#if defined(ARIW_HOST_OCTAVE)
#include <octave/quit.h>
#else
extern "C" bool utIsInterruptPending(void);
#endif

real_T ariw::host_nan() { return mxGetNaN(); }

void* emlrtMallocMex(size_t bytes) { return mxMalloc(bytes ? bytes : 1); }

void* emlrtCallocMex(size_t count, size_t size) { return mxCalloc(count ? count : 1, size ? size : 1); }

void emlrtFreeMex(void* block) {
  if (block) mxFree(block);
}

#if defined(ARIW_HOST_OCTAVE)

// Octave sets this when a signal (Ctrl-C among them) is waiting to be handled.
const volatile int* emlrtGetBreakCheckFlagAddressR2012b() { return &octave_signal_caught; }

void emlrtBreakCheckR2012b(const emlrtStack*) {
  // octave_quit handles the waiting signal and throws Octave's interrupt for a
  // Ctrl-C. It becomes our own Interrupt so that our frames unwind first; the
  // gateway raises the host's interrupt from its outermost frame.
  try {
    octave_quit();
  } catch (const octave::interrupt_exception&) {
    throw ariw::Interrupt{};
  }
}

#else

// MATLAB offers no flag address: the flag stays set and every poll asks.
namespace {
const volatile int g_always = 1;
}
const volatile int* emlrtGetBreakCheckFlagAddressR2012b() { return &g_always; }

void emlrtBreakCheckR2012b(const emlrtStack*) {
  if (utIsInterruptPending()) throw ariw::Interrupt{};
}

#endif
