#include "engine/storage/Preferences.h"

#include <sqlite3.h>

#include <chrono>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// kind: 0 int, 1 float, 2 string
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)";
}  // namespace

Preferences::Preferences(const fs::path& file) : file_(file) {
    if (file.empty()) return;
    std::string error;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (OpenDatabase(file, error) && LoadAll(error)) return;
    CloseDatabase();
    cache_.clear();
    // Unreadable: keep the old file for inspection, start afresh.
    if (fs::exists(file, ec)) {
        auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count();
        fs::path aside = file;
        aside += ".corrupt-" + std::to_string(stamp);
        fs::rename(file, aside, ec);
        if (!ec) movedAside_ = aside;
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            fs::path side = file;
            side += suffix;
            fs::remove(side, ec);
        }
    }
    Log::Warning("preferences \"" + file.string() + "\" unreadable (" + error + ")" +
                 (movedAside_ ? "; moved to \"" + movedAside_->string() + "\"" : "") + "; using defaults");
    std::string error2;
    if (!OpenDatabase(file, error2) || !LoadAll(error2)) {
        CloseDatabase();
        Log::Error("preferences \"" + file.string() + "\" cannot be created (" + error2 + "); settings last this run only");
    }
}

Preferences::~Preferences() { CloseDatabase(); }

bool Preferences::OpenDatabase(const fs::path& file, std::string& error) {
    if (sqlite3_open_v2(file.string().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    char* msg = nullptr;
    if (sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, &msg) != SQLITE_OK ||
        sqlite3_exec(db_, kSchema, nullptr, nullptr, &msg) != SQLITE_OK) {
        error = msg ? msg : "cannot set up";
        sqlite3_free(msg);
        return false;
    }
    return true;
}

void Preferences::CloseDatabase() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Preferences::LoadAll(std::string& error) {
    sqlite3_stmt* st = nullptr;
    // quick_check catches damaged pages that a plain read might miss.
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    bool healthy = sqlite3_step(st) == SQLITE_ROW &&
                   std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
    sqlite3_finalize(st);
    if (!healthy) {
        error = "integrity check failed";
        return false;
    }
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k));
        switch (sqlite3_column_int(st, 1)) {
            case 0: cache_[key] = sqlite3_column_int(st, 2); break;
            case 1: cache_[key] = static_cast<float>(sqlite3_column_double(st, 2)); break;
            case 2: {
                const unsigned char* t = sqlite3_column_text(st, 2);
                cache_[key] = std::string(t ? reinterpret_cast<const char*>(t) : "");
                break;
            }
            default: break;  // unknown kinds are skipped, not fatal
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

void Preferences::Write(const std::string& key, const Value& v) {
    cache_[key] = v;
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &st,
                           nullptr) != SQLITE_OK) {
        Log::Error("preferences: cannot store \"" + key + "\": " + sqlite3_errmsg(db_));
        return;
    }
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 2, static_cast<int>(v.index()));
    if (auto* i = std::get_if<int>(&v)) sqlite3_bind_int(st, 3, *i);
    if (auto* f = std::get_if<float>(&v)) sqlite3_bind_double(st, 3, static_cast<double>(*f));
    if (auto* s = std::get_if<std::string>(&v))
        sqlite3_bind_text(st, 3, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) Log::Error("preferences: cannot store \"" + key + "\": " + sqlite3_errmsg(db_));
    sqlite3_finalize(st);
}

void Preferences::Exec(const char* sql, const std::string& key) {
    if (!db_) return;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        Log::Error(std::string("preferences: ") + sqlite3_errmsg(db_));
        return;
    }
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

int Preferences::GetInt(const std::string& key, int defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

float Preferences::GetFloat(const std::string& key, float defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return defaultValue;
}

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void Preferences::SetInt(const std::string& key, int value) { Write(key, value); }
void Preferences::SetFloat(const std::string& key, float value) { Write(key, value); }
void Preferences::SetString(const std::string& key, const std::string& value) { Write(key, value); }

}  // namespace engine
