#include "engine/platform/LargePageHeap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

bool UseLargePagesForHeap(std::size_t reserve) {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    // The heap then grows by `reserve` at once, in one mapping that the advice below covers
    // (each later growth would be a new mapping without it).
    if (mallopt(M_TOP_PAD, static_cast<int>(reserve)) != 1) return false;
    auto* before = static_cast<char*>(sbrk(0));
    // A few blocks larger than what is left at the top make the heap grow now.
    void* blocks[4] = {};
    char* after = before;
    for (int i = 0; i < 4 && after == before; ++i) {
        blocks[i] = std::malloc(96 << 10);
        after = static_cast<char*>(sbrk(0));
    }
    for (void* b : blocks) std::free(b);
    if (after == before || before == reinterpret_cast<char*>(-1)) return false;
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(before) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(after) & ~(kLargePage - 1);
    if (to <= from) return false;
    return madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE) == 0;
#else
    (void)reserve;
    return false;
#endif
}

}  // namespace engine
