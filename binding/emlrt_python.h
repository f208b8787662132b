// What the Python host services (binding/emlrt_python.cpp) offer the
// package's gateway beyond runtime/host.h.
#pragma once

namespace ariw::python {

// Blocks handed out by emlrtMallocMex/emlrtCallocMex and not yet released,
// result buffers owned by NumPy arrays included.
long live_blocks();

// Makes the exception that Python's signal handler raised at the poll that
// ended a call (binding/emlrt_python.cpp) the pending one again, for the
// gateway to raise once the call's frames have unwound; KeyboardInterrupt
// if none was kept.
void restore_interrupt();

}  // namespace ariw::python
