#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

/// The engine log: every line goes to stderr (unless muted) and to the trace.
/// Tests can listen to it to check exact messages.
class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    /// Stop echoing to stderr (the trace still gets every line).
    static void SetEcho(bool echo);
    static bool echo();

    using Listener = std::function<void(LogLevel, std::string_view)>;
    /// Installs one extra listener (tests); returns the previous one.
    static Listener SetListener(Listener listener);
};

}  // namespace engine
