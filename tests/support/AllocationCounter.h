#pragma once
#include <cstddef>

namespace support {

/// Number of heap allocations made by the process so far (operator new is counted once,
/// in AllocationCounter.cpp, for every benchmark and test).
std::size_t AllocationCount();

}  // namespace support
