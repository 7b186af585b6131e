#pragma once

#include <cstdint>

namespace morvane::bench {

// Calls of the global operator new since the program started, counted by the
// replacement in allocation_counter.cpp; differences give allocations per run.
std::uint64_t allocationCount();

}  // namespace morvane::bench
