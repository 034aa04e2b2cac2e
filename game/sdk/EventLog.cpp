/*
 * Resolves the path on every append, so a data directory set later applies from the next line, and
 * opens the file anew each time.
 */
#include "game/sdk/EventLog.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/sdk/BVManager.h"

namespace game {

std::filesystem::path EventLog::path() const {
    const std::filesystem::path& dir = BVManager::dataDirectory();
    return dir.empty() ? std::filesystem::path() : dir / _fileName;
}

bool EventLog::Append(const nlohmann::json& line) {
    std::filesystem::path p = path();
    if (p.empty()) return false;
    std::error_code ec;
    // The error code overload does not throw for file system errors; a missing folder shows up as
    // a failed open below.
    std::filesystem::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::app | std::ios::binary);
    // Indent -1 keeps the record on one line, and "replace" substitutes invalid UTF-8 instead of
    // throwing.
    if (out) out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) {
        if (!_warned) engine::Log::Warning("[Tessun] cannot write \"" + p.string() + "\"");
        _warned = true;
        return false;
    }
    return true;
}

}  // namespace game
