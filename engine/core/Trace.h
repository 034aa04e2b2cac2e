#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

class Time;

/// JSON-lines record of a run: log lines, sound requests, state changes, game events
/// and the final summary. Off unless a file is opened; every emit is then one line.
class Trace {
public:
    /// Opens (truncates) the trace file; returns false with a reason when it cannot.
    static bool Open(const std::string& path, std::string* error = nullptr);
    static void Close();
    static bool enabled();

    /// The clock whose game time stamps each line (may be null).
    static void SetClock(const Time* time);

    /// Writes {"t": game time, "type": type, ...fields}. `fields` must be an object.
    static void Emit(std::string_view type, const nlohmann::json& fields);
};

}  // namespace engine
