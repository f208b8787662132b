// The byte count of a request and the largest request the host services
// serve; shared by the standalone and the MEX implementations.
#include "binding/host_memory.h"

#include <unistd.h>

#include <cstdio>
#include <limits>

namespace {

std::size_t physical_memory_bytes() {
  static const std::size_t bytes = [] {
    const long pages = sysconf(_SC_PHYS_PAGES), page = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page <= 0) return std::numeric_limits<std::size_t>::max();
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(page);
  }();
  return bytes;
}

// MemAvailable plus SwapFree, or the largest size_t when unknown.
std::size_t available_memory_bytes() {
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (!f) return std::numeric_limits<std::size_t>::max();
  char line[256];
  unsigned long long kb = 0, total = 0;
  int found = 0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1 || std::sscanf(line, "SwapFree: %llu kB", &kb) == 1) {
      total += kb;
      ++found;
    }
  }
  std::fclose(f);
  return found == 2 ? static_cast<std::size_t>(total) * 1024 : std::numeric_limits<std::size_t>::max();
}

}  // namespace

bool ariw::block_fits_machine(std::size_t bytes) {
  if (bytes > physical_memory_bytes()) return false;
  return bytes < (std::size_t{1} << 30) || bytes <= available_memory_bytes();
}

bool ariw::block_bytes(std::size_t count, std::size_t size, std::size_t* bytes) {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return false;
  *bytes = count * size;
  return true;
}
