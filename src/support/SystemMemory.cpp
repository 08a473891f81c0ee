/*
 * Adds MemAvailable and SwapFree from /proc/meminfo, then caps the sum at the soft RLIMIT_AS. The
 * result is UINT64_MAX when neither is known.
 */
#include "support/SystemMemory.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

namespace tavlon {

uint64_t AvailableMemoryBytes() {
  uint64_t available = UINT64_MAX;
  if (FILE* f = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    uint64_t memAvailable = 0, swapFree = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
      unsigned long long kb = 0;
      // Values are in kB. Without a MemAvailable line, SwapFree alone is ignored.
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) {
        memAvailable = kb * 1024;
        found = true;
      } else if (std::sscanf(line, "SwapFree: %llu kB", &kb) == 1) {
        swapFree = kb * 1024;
      }
    }
    std::fclose(f);
    if (found) available = memAvailable + swapFree;
  }
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < available)
    available = limit.rlim_cur;
  return available;
}

}  // namespace tavlon
