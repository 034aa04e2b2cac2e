#pragma once
#include <cstddef>

namespace bench {

/// Number of heap allocations made by the process so far (operator new is counted once,
/// in AllocationCounter.cpp, for every benchmark).
std::size_t AllocationCount();

}  // namespace bench
