#pragma once
#include <cstddef>
#include <string>

namespace support {

/// Number of heap allocations made by the process so far (operator new is counted once,
/// in AllocationCounter.cpp, for every benchmark and test).
std::size_t AllocationCount();

/// While on, the call stack of every allocation is kept (the first few thousand, in a
/// fixed buffer, so recording itself allocates nothing). Turning it on forgets earlier ones.
void RecordAllocationSites(bool on);

/// Stacks recorded so far, and dropping the ones after the first `count` (to leave out a
/// stretch that does not count).
std::size_t RecordedAllocationSites();
void ForgetAllocationSitesAfter(std::size_t count);

/// The recorded stacks, grouped and most frequent first, one frame a line as
/// "binary(symbol+offset) [address]"; `addr2line -Cfe binary offset` gives the source line
/// of a frame without a symbol. Empty when nothing was recorded.
std::string AllocationSitesReport(std::size_t maxSites = 8);

}  // namespace support
