#pragma once
#include <cstddef>

namespace engine {

/// Backs the heap a run is about to build with large memory pages where the system offers
/// them on request: loading a level touches some ten megabytes of fresh heap, and taking it
/// in 4 KB pages costs thousands of page faults, a good part of the start-up. Call once,
/// early in main. `reserve` is how far the heap grows in one step. Does nothing where large
/// pages are not available (or the allocator is not the system's); returns whether it did.
bool UseLargePagesForHeap(std::size_t reserve = std::size_t{32} << 20);

}  // namespace engine
