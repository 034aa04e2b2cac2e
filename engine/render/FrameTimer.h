#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace engine {

/// Wall-clock frame times of a window run, for the end-of-run report (median, p95).
/// Storage is reserved up front so timing a frame never allocates.
class FrameTimer {
public:
    explicit FrameTimer(std::size_t capacity = 1 << 16);

    /// Marks the start of a frame; the time since the previous mark is one frame.
    void Mark(double nowSeconds);
    /// Adds one frame time directly (milliseconds).
    void Add(double ms);

    std::size_t count() const { return samples_.size(); }
    /// The q-quantile (0..1) of the frame times in milliseconds (nearest rank); 0 when empty.
    double Quantile(double q) const;
    /// "N frames, median X ms, p95 Y ms, max Z ms".
    std::string Summary() const;

    /// CPU time of every thread of the process in milliseconds: a software renderer's raster
    /// threads included, and far less swayed by a busy machine than the wall clock.
    static double ProcessCpuMs();

private:
    std::vector<double> samples_;
    mutable std::vector<double> sorted_;
    double last_ = -1;
};

}  // namespace engine
