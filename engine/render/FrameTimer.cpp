/*
 * Collects frame times in milliseconds and reports quantiles of them. Mark turns successive clock
 * readings into differences for Add, and Quantile sorts a copy, so samples_ keeps its recorded
 * order. Summary builds its line from three Quantile calls.
 */
#include "engine/render/FrameTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

FrameTimer::FrameTimer(std::size_t capacity) { samples_.reserve(capacity); }

void FrameTimer::Mark(double now) {
    // A negative last_ means no mark yet, so the first call only stores its time.
    if (last_ >= 0) Add((now - last_) * 1000.0);
    last_ = now;
}

void FrameTimer::Add(double ms) {
    // A run longer than the reserve keeps its first frames rather than allocating mid-run.
    if (samples_.size() < samples_.capacity()) samples_.push_back(ms);
}

double FrameTimer::Quantile(double q) const {
    if (samples_.empty()) return 0;
    sorted_ = samples_;
    std::sort(sorted_.begin(), sorted_.end());
    // For 10 samples, q = 0.95 gives rank 10, index 9; q = 0 gives rank 0, index 0.
    double rank = std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted_.size()));
    std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
    return sorted_[std::min(i, sorted_.size() - 1)];
}

std::string FrameTimer::Summary() const {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%zu frames, median %.2f ms, p95 %.2f ms, max %.2f ms", samples_.size(),
                  Quantile(0.5), Quantile(0.95), Quantile(1.0));
    return buf;
}

double FrameTimer::ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

}  // namespace engine
