// What both host-service implementations share about blocks: the byte count
// of a request and the largest request they serve.
#pragma once

#include <cstddef>

namespace ariw {

// Whether a block of `bytes` can be served without endangering the process:
// not larger than the machine's physical memory, and a large one (1 GiB or
// more) not larger than the memory available at this moment (MemAvailable
// plus free swap). Under overcommit a larger request would be granted and
// then filled until the system ends the process; it is refused up front
// instead, like any other allocation that fails, before any of it is touched.
bool block_fits_machine(std::size_t bytes);

// count * size in bytes; false when the product does not fit in size_t.
bool block_bytes(std::size_t count, std::size_t size, std::size_t* bytes);

}  // namespace ariw
