// The services runtime/host.h leaves to the host, over the MEX API. Memory
// comes from the host's allocator so that result buffers can be handed to
// host arrays without copying; the interrupt flag and the NaN are the host's.
#include <cstdlib>
#include <cstring>
#include <new>

#include "binding/host_memory.h"
#include "runtime/host.h"
#include "mex.h"

#if defined(ARIW_HOST_OCTAVE)
#include <octave/quit.h>
#else
extern "C" bool utIsInterruptPending(void);
#endif

real_T ariw::host_nan() { return mxGetNaN(); }

namespace {

// A block of the host's allocator, or null when it cannot be had. A request
// beyond the machine's physical memory is refused before anything is
// allocated or touched.
void* host_block(size_t bytes) {
  if (!ariw::block_fits_machine(bytes)) return nullptr;
#if defined(ARIW_HOST_OCTAVE)
  // Octave's allocator raises an error of its own, with no identifier, when
  // malloc fails. Null instead lets our caller raise "MATLAB:nomem" once our
  // frames have released what they own.
  try {
    return mxMalloc(bytes ? bytes : 1);
  } catch (const octave::execution_exception&) {
    return nullptr;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
#else
  return mxMalloc(bytes ? bytes : 1);
#endif
}

// Zeroing goes in pieces with an interrupt poll between them, so that a
// Ctrl-C during the reservation of a large array ends the call promptly.
constexpr size_t kZeroPiece = size_t{8} << 20;

}  // namespace

void* emlrtMallocMex(size_t bytes) { return host_block(bytes); }

void* emlrtCallocMex(size_t count, size_t size) {
  size_t bytes = 0;
  if (!ariw::block_bytes(count, size, &bytes)) return nullptr;
  char* block = static_cast<char*>(host_block(bytes));
  if (!block) return nullptr;
  for (size_t at = 0; at < bytes; at += kZeroPiece) {
    if (at > 0 && *emlrtBreakCheckR2012bFlagVar != 0) {
      try {
        emlrtBreakCheckR2012b(nullptr);
      } catch (...) {
        mxFree(block);
        throw;
      }
    }
    std::memset(block + at, 0, bytes - at < kZeroPiece ? bytes - at : kZeroPiece);
  }
  return block;
}

void emlrtFreeMex(void* block) {
  if (block) mxFree(block);
}

// A persistent block is never handed to the host, so it comes from the C
// library rather than from the host's allocator, which releases what it
// gave at the end of the call unless told otherwise and keeps a record of
// every block it serves.
void* emlrtMallocPersistentMex(size_t bytes) {
  if (!ariw::block_fits_machine(bytes)) return nullptr;
  return std::malloc(bytes ? bytes : 1);
}

void emlrtFreePersistentMex(void* block) { std::free(block); }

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
