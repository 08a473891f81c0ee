// How much memory the program can still take without the system running short: what Linux
// reports as available (with the free swap), within the process's address-space limit.
#pragma once

#include <cstdint>

namespace tavlon {

// UINT64_MAX when it cannot be told.
uint64_t AvailableMemoryBytes();

}  // namespace tavlon
