// The services runtime/host.h leaves to the host, without a host: memory
// from std::malloc with accounting, a simulated interrupt flag, and the C++
// quiet NaN. Errors stay C++ exceptions for the caller.
#include <cstdlib>
#include <limits>

#include "runtime/host.h"
#include "binding/emlrt_standalone.h"
#include "binding/host_memory.h"

namespace {
long g_live = 0;
long g_kept = 0;
long g_kept_made = 0;
long g_fail_after = -1;
long g_interrupt_after = -1;
long g_polls = 0;
std::size_t g_block_limit = 0;  // 0: what the machine can serve
// Non-zero while a simulated interrupt is armed, so that polls reach
// emlrtBreakCheckR2012b; zero otherwise, so that polling costs one load.
volatile int g_flag = 0;

bool allocation_fails(std::size_t bytes) {
  if (g_block_limit ? bytes > g_block_limit : !ariw::block_fits_machine(bytes)) return true;
  if (g_fail_after < 0) return false;
  if (g_fail_after == 0) {
    g_fail_after = -1;
    return true;
  }
  --g_fail_after;
  return false;
}
}  // namespace

namespace ariw::standalone {
long live_blocks() { return g_live; }
long persistent_blocks() { return g_kept; }
long persistent_allocations() { return g_kept_made; }
void fail_allocation_after(long successes) { g_fail_after = successes; }
void limit_block_bytes(std::size_t bytes) { g_block_limit = bytes; }
void interrupt_after(long polls) {
  g_interrupt_after = polls;
  g_polls = 0;
  g_flag = polls >= 0 ? 1 : 0;
}
long polls_seen() { return g_polls; }
}  // namespace ariw::standalone

void* emlrtMallocMex(size_t bytes) {
  if (allocation_fails(bytes)) return nullptr;
  void* p = std::malloc(bytes ? bytes : 1);
  if (p) ++g_live;
  return p;
}

void* emlrtCallocMex(size_t count, size_t size) {
  size_t bytes = 0;
  if (!ariw::block_bytes(count, size, &bytes) || allocation_fails(bytes)) return nullptr;
  void* p = std::calloc(count ? count : 1, size ? size : 1);
  if (p) ++g_live;
  return p;
}

void emlrtFreeMex(void* block) {
  if (!block) return;
  --g_live;
  std::free(block);
}

// Counted apart from the call's blocks: a persistent block outlives the call
// by design, so it is no leak of the call that made it.
void* emlrtMallocPersistentMex(size_t bytes) {
  if (allocation_fails(bytes)) return nullptr;
  void* p = std::malloc(bytes ? bytes : 1);
  if (p) {
    ++g_kept;
    ++g_kept_made;
  }
  return p;
}

void emlrtFreePersistentMex(void* block) {
  if (!block) return;
  --g_kept;
  std::free(block);
}

const volatile int* emlrtGetBreakCheckFlagAddressR2012b() { return &g_flag; }

void emlrtBreakCheckR2012b(const emlrtStack*) {
  if (g_interrupt_after < 0) return;
  ++g_polls;
  if (g_interrupt_after == 0) {
    g_interrupt_after = -1;
    g_flag = 0;
    throw ariw::Interrupt{};
  }
  --g_interrupt_after;
}

real_T ariw::host_nan() { return std::numeric_limits<double>::quiet_NaN(); }
