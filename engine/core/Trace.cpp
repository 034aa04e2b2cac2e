/*
 * Appends stamped JSON objects, one per line, to a single process-wide file. Open and Close manage
 * the file, while the clock is set separately, is not owned and survives both; without a file,
 * Emit returns at once.
 */
#include "engine/core/Trace.h"

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"

namespace engine {
namespace {
std::FILE* g_file = nullptr;
const Time* g_clock = nullptr;
}  // namespace

bool Trace::Open(const std::string& path, std::string* error) {
    // Lets Open switch files without leaking the earlier handle.
    Close();
    g_file = std::fopen(path.c_str(), "w");
    if (!g_file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    return true;
}

void Trace::Close() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

bool Trace::enabled() { return g_file != nullptr; }

void Trace::SetClock(const Time* time) { g_clock = time; }

void Trace::Emit(std::string_view type, const nlohmann::json& fields) {
    if (!g_file) return;
    nlohmann::json line = nlohmann::json::object();
    line["t"] = g_clock ? g_clock->time() : 0.0f;
    line["frame"] = g_clock ? g_clock->frameCount() : 0;
    line["type"] = std::string(type);
    // Copied after the stamps, so a field named "t", "frame" or "type" replaces the stamp.
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
    // Invalid UTF-8 is replaced instead of throwing.
    std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    s.push_back('\n');
    std::fwrite(s.data(), 1, s.size(), g_file);
}

}  // namespace engine
