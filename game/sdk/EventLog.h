#pragma once
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace game {

/// An append-only JSON-lines file in the SDK's data directory. Without a data directory
/// nothing is written (tests and runs that keep everything in memory).
class EventLog {
public:
    explicit EventLog(std::string fileName) : _fileName(std::move(fileName)) {}

    /// Where the lines go, or empty without a data directory.
    std::filesystem::path path() const;
    /// Appends one line; false (logged once) when the file cannot be written.
    bool Append(const nlohmann::json& line);

private:
    std::string _fileName;
    bool _warned = false;
};

}  // namespace game
