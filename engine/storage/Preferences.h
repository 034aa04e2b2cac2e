#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>

#include "engine/storage/FileLock.h"

struct sqlite3;

namespace engine {

/// Integer, float and string entries by key, in one SQLite database. Every write is its
/// own transaction, so it is on disk when the call returns. A busy database is waited
/// for; only one that fails the integrity check is moved aside (under a fresh name) with
/// a warning, and the store starts empty. One process at a time owns the file: a second
/// one is refused (logged, in-memory only). When the disk refuses writes the values stay
/// in memory for this run and the failure is logged. Stored values of the wrong kind or
/// out of range are reported and read as the default.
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
    /// Writes from here to Commit reach the file together, in one transaction whose disk
    /// sync waits for the next synced write or the close: for start-up counters, which a
    /// crash of the machine before then may lose. Reads see the new values at once.
    void BeginBatch();
    /// Stores the writes of a batch (nothing without one). A failed commit keeps them in
    /// memory for this run and logs the failure, as a failed write does.
    void Commit();
    /// Commits, syncs everything to the file and closes it; later writes stay in memory.
    void Close();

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
    /// True when another running instance holds this database.
    bool inUseElsewhere() const { return inUseElsewhere_; }

private:
    using Value = std::variant<int, float, std::string>;
    enum class Outcome { Ok, Busy, Damaged, Unavailable };
    static constexpr int kIntegrityFailed = -1;
    Outcome OpenAndLoad(const std::filesystem::path& file, std::string& error);
    static std::filesystem::path UnusedAsideName(const std::filesystem::path& file);
    /// SQLite result codes (kIntegrityFailed when the check finds damage).
    int OpenDatabase(const std::filesystem::path& file, std::string& error);
    void CloseDatabase();
    int LoadAll(std::string& error);
    void ReportKind(const std::string& key, const char* wanted) const;
    void Write(const std::string& key, const Value& v);
    void Exec(const char* sql, const std::string& key);
    /// Opens the batch's transaction before its first statement; false when it cannot.
    bool JoinBatch();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value> cache_;
    std::optional<std::filesystem::path> movedAside_;
    FileLock lock_;
    bool inUseElsewhere_ = false;
    mutable std::set<std::string> reportedKinds_;
    /// Keys whose last write failed: held in memory only, so written again even when unchanged.
    std::set<std::string> unsaved_;
    bool batching_ = false;
    bool inTransaction_ = false;
    /// Keys written in the open transaction: unsaved if it fails to commit.
    std::set<std::string> batchKeys_;
};

}  // namespace engine
