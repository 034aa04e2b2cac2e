#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace engine {

/// Integer, float and string entries by key, in one SQLite database. Every write is its
/// own transaction, so it is on disk when the call returns. A database that cannot be
/// read is moved aside with a warning and the store starts empty; when the disk refuses
/// writes the values stay in memory for this run and the failure is logged.
class Preferences {
public:
    /// Opens (or creates) the database file; an empty path keeps everything in memory.
    explicit Preferences(const std::filesystem::path& file);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    /// Entries are already durable; kept for callers that ask for a save.
    void Save();

    /// Reads return the default when the key is absent or holds another kind of value.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    /// Where a corrupt database was moved, when that happened at open.
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }
    bool persistent() const { return db_ != nullptr; }

private:
    using Value = std::variant<int, float, std::string>;
    bool OpenDatabase(const std::filesystem::path& file, std::string& error);
    void CloseDatabase();
    bool LoadAll(std::string& error);
    void Write(const std::string& key, const Value& v);
    void Exec(const char* sql, const std::string& key);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> cache_;
    std::optional<std::filesystem::path> movedAside_;
};

}  // namespace engine
