// Controls of the standalone host services, for tests, fuzzers and
// benchmarks: allocation accounting, allocation failure injection and a
// simulated user interrupt.
#pragma once

#include <cstddef>

namespace ariw::standalone {

// Blocks handed out by emlrtMallocMex/emlrtCallocMex and not yet released.
long live_blocks();

// Blocks handed out by emlrtMallocPersistentMex and not yet released (not
// counted by live_blocks).
long persistent_blocks();
// Blocks emlrtMallocPersistentMex has handed out since the program started.
long persistent_allocations();

// Make the allocation after `successes` further successful ones fail (return
// null); a negative value turns failure injection off.
void fail_allocation_after(long successes);

// Refuse every block larger than `bytes`, as the machine refuses one larger
// than it can serve (0 restores that rule). Fuzzers keep requests
// within their own memory limit this way.
void limit_block_bytes(std::size_t bytes);

// Raise a user interrupt at the poll after `polls` further polls; a negative
// value turns the simulated interrupt off.
void interrupt_after(long polls);

// Number of interrupt polls that reached the host since the last reset.
long polls_seen();

}  // namespace ariw::standalone
