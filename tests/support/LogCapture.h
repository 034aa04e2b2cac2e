/*
 * Redirects the global log into a list for the lifetime of an object, then restores the earlier
 * listener and echo setting. Captures that overlap must end in reverse order, as nested scopes do.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace enginetest {

/// Collects log lines while alive (and mutes stderr).
class LogCapture {
public:
    struct Line {
        engine::LogLevel level;
        std::string text;
    };
    LogCapture() : echo_(engine::Log::echo()) {
        engine::Log::SetEcho(false);
        // The listener holds this, so the object must stay in place until the destructor replaces
        // it.
        previous_ = engine::Log::SetListener([this](engine::LogLevel l, std::string_view m) {
            lines.push_back({l, std::string(m)});
        });
    }
    ~LogCapture() {
        engine::Log::SetListener(std::move(previous_));
        engine::Log::SetEcho(echo_);
    }
    bool Contains(const std::string& fragment) const {
        for (auto& l : lines)
            if (l.text.find(fragment) != std::string::npos) return true;
        return false;
    }
    // Counts lines equal to the whole text, unlike Contains, which accepts a fragment.
    int Count(const std::string& exact) const {
        int n = 0;
        for (auto& l : lines) n += l.text == exact;
        return n;
    }
    std::vector<Line> lines;

private:
    bool echo_;
    engine::Log::Listener previous_;
};

}  // namespace enginetest
