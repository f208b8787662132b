/*
 * Caches one persistent block behind a pointer and its size, which change together.
 */
#include "runtime/kept_block.h"

namespace ariw {

namespace {
void* g_block = nullptr;
size_t g_bytes = 0;
}  // namespace

void* kept_block(const emlrtStack* sp, size_t bytes, const source_location& loc) {
  // Halving g_bytes avoids overflow from doubling bytes; holding 100, requests from 50 to 100
  // reuse it.
  if (g_block && bytes <= g_bytes && g_bytes / 2 <= bytes) return g_block;
  release_kept_block();
  g_block = emlrtMallocPersistentMex(bytes);
  if (!g_block) emlrtHeapAllocationErrorR2012b(sp, loc);
  g_bytes = bytes;
  return g_block;
}

void release_kept_block() {
  emlrtFreePersistentMex(g_block);
  g_block = nullptr;
  g_bytes = 0;
}

size_t kept_block_bytes() { return g_bytes; }

}  // namespace ariw
