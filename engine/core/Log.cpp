/*
 * Sends each message to stderr, then the trace, then one listener, each only when switched on. The
 * echo flag and the listener are shared by the whole process.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

namespace engine {
namespace {
bool g_echo = true;
Log::Listener g_listener;
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    // Reached only by a value outside the enumerators.
    return "info";
}

void Log::Write(LogLevel level, std::string_view message) {
    if (g_echo) {
        const char* prefix = level == LogLevel::Error ? "[error] " : (level == LogLevel::Warning ? "[warning] " : "");
        // The explicit length is needed because a string_view may lack a terminator.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    }
    if (Trace::enabled()) {
        Trace::Emit("log", {{"level", LogLevelName(level)}, {"msg", std::string(message)}});
    }
    if (g_listener) g_listener(level, message);
}

void Log::SetEcho(bool echo) { g_echo = echo; }
bool Log::echo() { return g_echo; }

// Returns the previous listener so the caller can put it back; an empty one turns listening off.
Log::Listener Log::SetListener(Listener listener) {
    Listener old = std::move(g_listener);
    g_listener = std::move(listener);
    return old;
}

}  // namespace engine
