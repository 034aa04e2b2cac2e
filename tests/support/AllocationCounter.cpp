/*
 * Replaces the global operator new and delete so that heap allocations can be counted and, on
 * request, traced to their call stacks. Each allocation passes through Count, which raises a total
 * and, while recording is on, claims a slot in a fixed buffer for a backtrace. The report groups
 * equal stacks and lists the most frequent first. Memory comes from malloc or aligned_alloc in all
 * forms of new, which is what lets all forms of delete call free.
 */
#include "support/AllocationCounter.h"

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <vector>

namespace {
std::atomic<std::size_t> g_allocations{0};

// Stacks of allocations while recording: fixed storage, filled by backtrace(), which
// itself only ever uses malloc (never operator new), so it cannot recurse into here.
constexpr int kDepth = 32;
constexpr std::size_t kMaxStacks = 4096;
struct Stack {
    std::array<void*, kDepth> frames{};
    int depth = 0;
};
std::array<Stack, kMaxStacks> g_stacks;
std::atomic<std::size_t> g_stackCount{0};
std::atomic<bool> g_recording{false};
// Set while this thread takes a backtrace, so an allocation made inside it is counted but not
// recorded. Being per thread, it does not stop other threads from recording.
thread_local bool t_inRecord = false;

void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (!g_recording.load(std::memory_order_relaxed) || t_inRecord) return;
    // The atomic add gives each thread a slot of its own. The counter keeps rising past kMaxStacks
    // once the buffer is full, so readers clamp it.
    std::size_t i = g_stackCount.fetch_add(1, std::memory_order_relaxed);
    if (i >= kMaxStacks) return;
    t_inRecord = true;
    g_stacks[i].depth = backtrace(g_stacks[i].frames.data(), kDepth);
    t_inRecord = false;
}
}  // namespace

namespace support {
std::size_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

void RecordAllocationSites(bool on) {
    if (on) {
        void* warm[2];
        backtrace(warm, 2);  // loads the unwinder now, not inside the first recorded allocation
        // Slots are not cleared: resetting the count is enough, since new stacks overwrite them
        // from the start.
        g_stackCount.store(0);
    }
    g_recording.store(on);
}

std::size_t RecordedAllocationSites() { return std::min(g_stackCount.load(), kMaxStacks); }

void ForgetAllocationSitesAfter(std::size_t count) {
    // Only ever lowers the count; raising it would expose slots holding stale or empty stacks.
    if (count < g_stackCount.load()) g_stackCount.store(count);
}

std::string AllocationSitesReport(std::size_t maxSites) {
    // Recording pauses here because the containers and strings below allocate too and would add
    // stacks to the buffer being read. Those allocations still raise the total.
    const bool was = g_recording.exchange(false);
    const std::size_t n = std::min(g_stackCount.load(), kMaxStacks);
    std::map<std::vector<void*>, std::size_t> groups;
    // Frame 0 and 1 are this file (Count and operator new).
    for (std::size_t i = 0; i < n; ++i) {
        const Stack& s = g_stacks[i];
        // The clamp keeps the range valid for a stack with fewer than two frames.
        int from = std::min(2, s.depth);
        ++groups[std::vector<void*>(s.frames.begin() + from, s.frames.begin() + s.depth)];
    }
    std::vector<std::pair<std::size_t, const std::vector<void*>*>> sorted;
    // Pointing at the map's keys avoids copying the stacks, and is valid because groups is not
    // changed afterwards.
    for (auto& [frames, count] : groups) sorted.emplace_back(count, &frames);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::string out;
    for (std::size_t k = 0; k < sorted.size() && k < maxSites; ++k) {
        const std::vector<void*>& frames = *sorted[k].second;
        out += std::to_string(sorted[k].first) + " allocation(s) at:\n";
        // Returns one malloc'd block holding all the strings, so a single free releases it. On
        // failure it is null and each frame prints as a question mark.
        char** names = backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
        for (std::size_t f = 0; f < frames.size(); ++f) out += std::string("    ") + (names ? names[f] : "?") + "\n";
        std::free(names);
    }
    g_recording.store(was);
    return out;
}
}  // namespace support

void* operator new(std::size_t n) {
    Count();
    // malloc(0) may return null, which would look like running out of memory, so an empty request
    // asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Forwards without calling Count itself, so an array allocation is counted once.
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, std::align_val_t align) {
    Count();
    std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc traditionally
    // requires: 20 bytes at alignment 16 become 32.
    if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t align) { return operator new(n, align); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The non-throwing forms too: the standard library pairs them with the plain deletes
// above (temporary buffers of stable_sort), so all of them must come from malloc.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    // Failure is reported as null, since this form must not throw.
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t align, const std::nothrow_t&) noexcept {
    Count();
    std::size_t a = static_cast<std::size_t>(align);
    return std::aligned_alloc(a, (n + a - 1) / a * a);
}
void* operator new[](std::size_t n, std::align_val_t align, const std::nothrow_t& t) noexcept {
    return operator new(n, align, t);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
