// The services runtime/host.h leaves to the host, for the Python package.
// Memory comes from Python's raw allocator (malloc underneath, and seen by
// tracemalloc), so that a result buffer can become a NumPy array's memory
// without copying; the live blocks are counted for the package's tests. The
// interrupt poll asks Python whether a signal is waiting, which runs its
// handler: for Ctrl-C that raises KeyboardInterrupt, which the poll turns into
// our own Interrupt so that our frames unwind first. Every call into the
// library holds the GIL (python/src/gateway.cpp), which the poll needs.
#include <Python.h>

#include <atomic>
#include <limits>

#include "binding/host_memory.h"
#include "binding/emlrt_python.h"
#include "runtime/host.h"

namespace {

std::atomic<long> g_live{0};

// Python offers no flag to read: the flag stays set and every poll asks
// (PyErr_CheckSignals costs one atomic load when nothing is waiting).
const volatile int g_always = 1;

// The exception of the poll that ended a call, set aside while our frames
// unwind (Python objects released on the way must not see it pending).
PyObject* g_kept[3] = {nullptr, nullptr, nullptr};

}  // namespace

namespace ariw::python {
long live_blocks() { return g_live.load(); }

void restore_interrupt() {
  if (g_kept[0] == nullptr) {
    PyErr_SetNone(PyExc_KeyboardInterrupt);
    return;
  }
  PyErr_Restore(g_kept[0], g_kept[1], g_kept[2]);
  g_kept[0] = g_kept[1] = g_kept[2] = nullptr;
}
}  // namespace ariw::python

void* emlrtMallocMex(size_t bytes) {
  if (!ariw::block_fits_machine(bytes)) return nullptr;
  void* p = PyMem_RawMalloc(bytes ? bytes : 1);
  if (p) ++g_live;
  return p;
}

void* emlrtCallocMex(size_t count, size_t size) {
  size_t bytes = 0;
  if (!ariw::block_bytes(count, size, &bytes) || !ariw::block_fits_machine(bytes)) return nullptr;
  void* p = PyMem_RawCalloc(count ? count : 1, size ? size : 1);
  if (p) ++g_live;
  return p;
}

void emlrtFreeMex(void* block) {
  if (!block) return;
  --g_live;
  PyMem_RawFree(block);
}

// The sampler's kept working block (runtime/kept_block.h): outside the count
// of live blocks, since it outlives the call by design; it lives until the
// process ends (an extension module is never unloaded).
void* emlrtMallocPersistentMex(size_t bytes) {
  if (!ariw::block_fits_machine(bytes)) return nullptr;
  return PyMem_RawMalloc(bytes ? bytes : 1);
}

void emlrtFreePersistentMex(void* block) { PyMem_RawFree(block); }

const volatile int* emlrtGetBreakCheckFlagAddressR2012b() { return &g_always; }

void emlrtBreakCheckR2012b(const emlrtStack*) {
  // Only the main thread handles signals; elsewhere this returns 0. The
  // exception the handler set stays pending for the gateway to raise.
  if (PyErr_CheckSignals() != 0) {
    PyErr_Fetch(&g_kept[0], &g_kept[1], &g_kept[2]);
    throw ariw::Interrupt{};
  }
}

real_T ariw::host_nan() { return std::numeric_limits<double>::quiet_NaN(); }
