// The working block a plug-in keeps from one call to the next. A loop of
// calls of one size (an MCMC chain) would otherwise have the C library map
// its largest block afresh on every call, the system fault it in page by
// page and unmap it on release: blocks above the library's mapping threshold
// (at most 32 MB) never stay in its heap. The block is the host's persistent
// memory, one per copy of the library (each plug-in has its own), released
// when the plug-in is cleared (its exit handler) or by release_kept_block.
#pragma once

#include <cstddef>

#include "runtime/host.h"

namespace ariw {

// A block of at least `bytes` bytes, contents unspecified: the kept block
// when it is large enough and no more than twice that size, else a new one
// of exactly that size (the old one released first, so the two never add
// up). Raises "MATLAB:nomem" when it cannot be had; nothing is kept then.
// Only one block is kept: a second request in the same call replaces it.
void* kept_block(const emlrtStack* sp, size_t bytes, const source_location& loc = ARIW_HERE);

// Releases the kept block, if any.
void release_kept_block();

// Size of the kept block in bytes (0 when none is kept).
size_t kept_block_bytes();

}  // namespace ariw
