/*
 * Serves typed settings from an in-memory map and writes changes through to an SQLite table.
 * Construction takes the lock file, opens the database, checks it and loads the rows into cache_;
 * reads then touch only that map. Writes update the map first and the table second, so a null db_
 * means memory-only operation. A batch groups statements into one transaction, opened by the first
 * of them and ended by Commit, which Close also runs.
 */
#include "engine/storage/Preferences.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// kind: 0 int, 1 float, 2 string
constexpr int kOpenAttempts = 5;
// The primary key lets INSERT OR REPLACE overwrite an entry. The value column has no declared
// type, so SQLite keeps the storage type it was given, which LoadAll compares with kind.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
}  // namespace

// Each early return leaves db_ null, which turns later writes into cache updates only. Damage is
// the one outcome that moves the file and tries a second open.
Preferences::Preferences(const fs::path& file) : file_(file) {
    if (file.empty()) return;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // The lock sits on a sibling file, such as prefs.db.lock for prefs.db, so renaming a damaged
    // database does not carry the lock away with it.
    if (!lock_.Acquire(fs::path(file).concat(".lock"))) {
        // Two writers with their own caches would overwrite each other's progress.
        inUseElsewhere_ = true;
        Log::Error("preferences \"" + file.string() +
                   "\" are in use by another running instance; this run keeps its settings in memory only");
        return;
    }
    if (fs::exists(file, ec) && fs::file_size(file, ec) == 0 && !ec)
        Log::Warning("preferences \"" + file.string() + "\" is an empty file (0 bytes); starting from defaults");
    std::string error;
    Outcome outcome = Outcome::Damaged;
    // A busy database (another process mid-write) is waited for, never taken for damage.
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
        // The busy timeout set in OpenDatabase already waits inside an attempt; the 200 ms pause
        // comes on top. The handle and any rows loaded so far are dropped before the next attempt,
        // so it starts from nothing.
        outcome = OpenAndLoad(file, error);
        if (outcome != Outcome::Busy) break;
        CloseDatabase();
        cache_.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (outcome == Outcome::Ok) return;
    CloseDatabase();
    cache_.clear();
    if (outcome == Outcome::Busy || outcome == Outcome::Unavailable) {
        // Not damage: the file is kept exactly as it is for the next run.
        Log::Error("preferences \"" + file.string() + "\" " +
                   (outcome == Outcome::Busy ? "stayed locked (" : "cannot be opened (") + error +
                   "); this run keeps its settings in memory only");
        return;
    }
    // Damaged: keep the old file (and its journal) for inspection, start afresh.
    if (fs::exists(file, ec)) {
        fs::path aside = UnusedAsideName(file);
        fs::rename(file, aside, ec);
        if (!ec) movedAside_ = aside;
        // SQLite finds its side files by name. Giving them the moved file's name plus the same
        // suffix keeps the copy together with its log, and keeps the old log away from the new
        // database.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            fs::path side = fs::path(file).concat(suffix);
            if (!fs::exists(side, ec)) continue;
            if (movedAside_)
                fs::rename(side, fs::path(aside).concat(suffix), ec);
            else
                fs::remove(side, ec);
        }
    }
    Log::Warning("preferences \"" + file.string() + "\" unreadable (" + error + ")" +
                 (movedAside_ ? "; moved to \"" + movedAside_->string() + "\"" : "") + "; using defaults");
    std::string error2;
    if (OpenAndLoad(file, error2) != Outcome::Ok) {
        CloseDatabase();
        cache_.clear();
        Log::Error("preferences \"" + file.string() + "\" cannot be created (" + error2 + "); settings last this run only");
    }
}

fs::path Preferences::UnusedAsideName(const fs::path& file) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::error_code ec;
    // Gives for example prefs.db.corrupt-1700000000; if that name is taken, the loop tries the
    // same name with -1, then -2, until one is free.
    fs::path base = fs::path(file).concat(".corrupt-" + std::to_string(stamp));
    fs::path aside = base;
    // Never over an earlier copy, even when two damages fall in one second.
    for (int n = 1; fs::exists(aside, ec) || fs::exists(fs::path(aside).concat("-journal"), ec); ++n)
        aside = fs::path(base).concat("-" + std::to_string(n));
    return aside;
}

// Sorts the SQLite result into the four outcomes the constructor acts on. On failure the handle
// may still be open and cache_ partly filled, so the caller must close the one and clear the
// other.
Preferences::Outcome Preferences::OpenAndLoad(const fs::path& file, std::string& error) {
    // The log kept from the last run belongs to the file it was written for: over a file
    // emptied or overwritten since, it would bring pages of the old one back.
    std::error_code ec;
    const fs::path log = fs::path(file).concat("-wal");
    if (fs::exists(log, ec)) {
        // The 15 characters of the SQLite header text and their terminating zero make exactly 16
        // bytes, so the comparison covers the whole array.
        char head[16] = {};
        std::ifstream in(file, std::ios::binary);
        in.read(head, sizeof head);
        // Nothing read covers an absent file as well as an empty one. The -shm file is only an
        // index into the log, so it goes too.
        if (in.gcount() == 0) {
            fs::remove(log, ec);
            fs::remove(fs::path(file).concat("-shm"), ec);
        } else if (in.gcount() < static_cast<std::streamsize>(sizeof head) ||
                   std::memcmp(head, "SQLite format 3", sizeof head) != 0) {
            error = "file is not a database";
            return Outcome::Damaged;
        }
    }
    int rc = OpenDatabase(file, error);
    if (rc == SQLITE_OK) rc = LoadAll(error);
    if (rc == SQLITE_OK) return Outcome::Ok;
    // Extended codes keep the primary code in the low byte: 517 (SQLITE_BUSY_SNAPSHOT) & 0xff is
    // 5, SQLITE_BUSY. kIntegrityFailed is -1 and would become 255 here, so it is compared with the
    // unmasked rc.
    int primary = rc & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) return Outcome::Busy;
    // Only a file that is not a database or fails the check counts as damaged; anything
    // else (permissions, a full disk) leaves the file alone.
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || rc == kIntegrityFailed) return Outcome::Damaged;
    return Outcome::Unavailable;
}

// Members are destroyed after this body, so the database is closed before lock_ lets another
// process in.
Preferences::~Preferences() { Close(); }

int Preferences::OpenDatabase(const fs::path& file, std::string& error) {
    int rc = sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that carries the message; it stays in db_
        // for CloseDatabase to free.
        error = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);
    // The log is folded into the file when it closes: the file alone then holds everything,
    // whatever copies or restores it later.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kSchema}) {
        char* msg = nullptr;
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, &msg);
        if (rc != SQLITE_OK) {
            error = msg ? msg : "cannot set up";
            // SQLite allocated the message, so it must be freed by SQLite, after error has taken
            // its copy.
            sqlite3_free(msg);
            return rc;
        }
    }
    return SQLITE_OK;
}

// sqlite3_close refuses while a statement is unfinalized, so the methods here finalize theirs
// before returning. Calling this again does nothing.
void Preferences::CloseDatabase() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int Preferences::LoadAll(std::string& error) {
    sqlite3_stmt* st = nullptr;
    // quick_check catches damaged pages that a plain read might miss.
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    rc = sqlite3_step(st);
    // A healthy database answers with the single row "ok"; otherwise the first row describes a
    // problem. No row at all also counts as unhealthy.
    bool healthy = rc == SQLITE_ROW && sqlite3_column_text(st, 0) &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    if (!healthy) {
        error = "integrity check failed";
        return kIntegrityFailed;
    }
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k));
        // The type is taken before the value is read, because SQLite leaves a column's type
        // undefined once an accessor has converted it.
        int type = sqlite3_column_type(st, 2);
        int kind = sqlite3_column_int(st, 1);
        // A value that does not fit its kind is reported and left out, so readers get
        // their defaults instead of a made-up number.
        auto refuse = [&](const char* what) {
            Log::Warning("preferences: \"" + key + "\" holds " + what + "; the default is used");
        };
        // These numbers are the positions of int, float and string in Value, which Write stores
        // through index(). Reordering the variant would misread existing files.
        switch (kind) {
            case 0: {
                // Read as 64 bits so the range test sees the full number: 3000000000 is refused
                // instead of wrapping to a negative int.
                sqlite3_int64 v = sqlite3_column_int64(st, 2);
                if (type != SQLITE_INTEGER)
                    refuse("a value that is not an integer");
                else if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                    refuse("an integer out of range");
                else
                    cache_[key] = static_cast<int>(v);
                break;
            }
            case 1: {
                // An integer is accepted here, so 3 loads as 3.0f. 1e39 is finite as a double but
                // above the largest float, about 3.4e38, and is refused.
                double v = sqlite3_column_double(st, 2);
                if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
                    refuse("a value that is not a number");
                else if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
                    refuse("a number that is not finite");
                else
                    cache_[key] = static_cast<float>(v);
                break;
            }
            case 2: {
                const unsigned char* t = sqlite3_column_text(st, 2);
                if (type != SQLITE_TEXT)
                    refuse("a value that is not text");
                else
                    cache_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
                break;
            }
            default: refuse("an unknown kind of value"); break;
        }
    }
    sqlite3_finalize(st);
    // The loop also ends on an error, so anything but SQLITE_DONE means the rows were not all
    // read.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return rc;
    }
    return SQLITE_OK;
}

// Equality includes the type: integer 1 over float 1.0 is a change and is written, since the
// stored kind differs.
void Preferences::Write(const std::string& key, const Value& v) {
    // Storing the value the file already holds would cost a disk sync for nothing.
    if (auto it = cache_.find(key); it != cache_.end() && it->second == v && !unsaved_.count(key)) return;
    // The cache is set before the database is tried, so reads return the new value even if storing
    // it fails.
    cache_[key] = v;
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &st,
                           nullptr) != SQLITE_OK) {
        Log::Error("preferences: cannot store \"" + key + "\": " + sqlite3_errmsg(db_));
        unsaved_.insert(key);
        return;
    }
    // The transaction must begin before the statement is stepped, or the insert would commit by
    // itself. The key is noted so that Commit can mark it unsaved.
    if (JoinBatch()) batchKeys_.insert(key);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
    if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int(st, 3, *i);
    if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 3, static_cast<double>(*f));
    if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(st, 3, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_DONE) {
        // Inside a batch this holds only provisionally; a failed commit puts the key back through
        // batchKeys_.
        unsaved_.erase(key);
    } else {
        Log::Error("preferences: cannot store \"" + key + "\": " + sqlite3_errmsg(db_));
        unsaved_.insert(key);
    }
    sqlite3_finalize(st);
}

// Runs the delete statements, joining an open batch so that they keep their order with its writes.
// An empty key means the SQL has no parameter to bind.
void Preferences::Exec(const char* sql, const std::string& key) {
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        Log::Error(std::string("preferences: ") + sqlite3_errmsg(db_));
        return;
    }
    JoinBatch();
    if (!key.empty()) sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) Log::Error(std::string("preferences: ") + sqlite3_errmsg(db_));
    sqlite3_finalize(st);
}

bool Preferences::HasKey(const std::string& key) const { return cache_.count(key) > 0; }

void Preferences::DeleteKey(const std::string& key) {
    cache_.erase(key);
    Exec("DELETE FROM prefs WHERE key = ?1", key);
}

void Preferences::DeleteAll() {
    cache_.clear();
    Exec("DELETE FROM prefs", "");
}

void Preferences::Save() {}

// Only sets a flag; JoinBatch opens the transaction at the first statement, so a batch without
// changes never touches the file.
void Preferences::BeginBatch() { batching_ = true; }

// True means the caller's statement will run inside the batch's transaction; the first call opens
// it and later ones reuse it.
bool Preferences::JoinBatch() {
    if (!batching_ || !db_) return false;
    if (inTransaction_) return true;
    char* msg = nullptr;
    // The batch's commit skips its own disk sync: the next synced write, or the close,
    // syncs its pages with theirs.
    sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // IMMEDIATE takes the write lock now, so a busy database shows up here and not at a later
    // insert. The sync level is changed beforehand because SQLite does not allow that inside a
    // transaction.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, &msg) != SQLITE_OK) {
        sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        // Each write then stands alone, as without a batch.
        Log::Warning(std::string("preferences: cannot group writes (") + (msg ? msg : "?") + "); writing them one by one");
        sqlite3_free(msg);
        // Ends the batch, so later writes do not each wait for the lock again just to group.
        batching_ = false;
        return false;
    }
    inTransaction_ = true;
    return true;
}

void Preferences::Commit() {
    batching_ = false;
    // A transaction is opened only with a database, so past this point db_ is set. Without one,
    // Close can call this freely.
    if (!inTransaction_) return;
    inTransaction_ = false;
    char* msg = nullptr;
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, &msg) != SQLITE_OK) {
        Log::Error(std::string("preferences: cannot store the last changes (") + (msg ? msg : "?") +
                   "); they last this run only");
        sqlite3_free(msg);
        // A failed COMMIT can leave the transaction open; it has to end before the sync level can
        // return to FULL and later writes can stand alone.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // Setting one of these keys to the same value again now passes the unchanged test in Write
        // and retries the store.
        unsaved_.insert(batchKeys_.begin(), batchKeys_.end());
    }
    sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    batchKeys_.clear();
}

// The commit comes first because closing inside a transaction would roll it back. The cache stays
// readable, and the file lock is kept until destruction.
void Preferences::Close() {
    Commit();
    CloseDatabase();
}

// No conversion between kinds: an entry set as 2.0f gives the default here, with a warning.
int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    ReportKind(key, "an integer");
    return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    ReportKind(key, "a number");
    return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    ReportKind(key, "text");
    return defaultValue;
}

// Warns once per key, whichever getter asked, so a setting read every frame does not flood the
// log. The set is mutable because the getters are const.
void Preferences::ReportKind(const std::string& key, const char* wanted) const {
    if (!reportedKinds_.insert(key).second) return;
    Log::Warning("preferences: \"" + key + "\" is read as " + wanted + " but holds another kind of value; the default is used");
}

// The argument's type picks the variant alternative and thereby the stored kind: int 0, float 1,
// string 2.
void Preferences::SetInt(const std::string& key, int value) { Write(key, value); }
void Preferences::SetFloat(const std::string& key, float value) { Write(key, value); }
void Preferences::SetString(const std::string& key, const std::string& value) { Write(key, value); }

}  // namespace engine
