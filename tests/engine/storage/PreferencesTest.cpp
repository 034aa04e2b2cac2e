#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "engine/storage/Preferences.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace engine;
using enginetest::LogCapture;
using enginetest::TempDir;

TEST(Preferences, WritesAreDurableAndTyped) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    {
        Preferences p(file);
        p.SetInt("LEVEL1", 4);
        p.SetFloat("VOL1", 0.5f);
        p.SetString("NAME1", "Ann'; DROP TABLE prefs; --");
        p.SetInt("GONE", 1);
        p.DeleteKey("GONE");
    }
    {
        Preferences p(file);  // no explicit save: every write is already on disk
        EXPECT_EQ(p.GetInt("LEVEL1"), 4);
        EXPECT_FLOAT_EQ(p.GetFloat("VOL1"), 0.5f);
        EXPECT_EQ(p.GetString("NAME1"), "Ann'; DROP TABLE prefs; --");
        EXPECT_FALSE(p.HasKey("GONE"));
        EXPECT_EQ(p.GetInt("VOL1", 7), 7);  // another kind reads as absent
        p.DeleteAll();
    }
    Preferences reopened(file);
    EXPECT_TRUE(reopened.persistent());
    EXPECT_FALSE(reopened.HasKey("LEVEL1"));
}

// Storing what is stored already leaves the file alone (no transaction, no disk sync):
// with another connection holding the write lock, such writes neither wait nor fail; a
// new value or another kind of value under the key is written.
TEST(Preferences, UnchangedValuesAreNotWrittenAgain) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    Preferences p(file);
    p.SetInt("LEVEL1", 4);
    p.SetFloat("VOL1", 0.5f);
    p.SetString("NAME1", "Ann");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        LogCapture log;
        auto t0 = std::chrono::steady_clock::now();
        p.SetInt("LEVEL1", 4);
        p.SetFloat("VOL1", 0.5f);
        p.SetString("NAME1", "Ann");
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(500));
        EXPECT_FALSE(log.Contains("cannot store"));
    }
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    p.SetInt("LEVEL1", 5);
    p.SetFloat("NAME1", 1.0f);
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &reader), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &st, nullptr), SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=" +
                       std::to_string(sqlite3_column_int(st, 1)) + ":" +
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    sqlite3_finalize(st);
    sqlite3_close(reader);
    EXPECT_EQ(rows, (std::vector<std::string>{"LEVEL1=0:5", "NAME1=1:1.0", "VOL1=1:0.5"}));
}

// A batch reaches the file in one transaction at Commit: another reader sees none of it
// before and all of it after, while this store reads its own values at once. Closing
// commits an open batch; writes after a commit stand alone again.
TEST(Preferences, ABatchIsStoredTogetherAtCommit) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    auto storedRows = [&] {
        sqlite3* reader = nullptr;
        EXPECT_EQ(sqlite3_open(file.string().c_str(), &reader), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(reader, "SELECT count(*) FROM prefs", -1, &st, nullptr);
        int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(reader);
        return n;
    };
    {
        Preferences p(file);
        p.BeginBatch();
        p.SetInt("LAUNCHES1", 1);
        p.SetInt("GAMES1", 1);
        p.DeleteKey("GAMES1");
        p.SetString("NAME1", "Ann");
        EXPECT_EQ(p.GetInt("LAUNCHES1"), 1);
        EXPECT_EQ(storedRows(), 0);
        p.Commit();
        EXPECT_EQ(storedRows(), 2);
        p.SetInt("LEVEL1", 3);  // no batch: on disk when the call returns
        EXPECT_EQ(storedRows(), 3);
        p.BeginBatch();
        p.SetInt("LAUNCHES1", 2);
    }
    Preferences reopened(file);
    EXPECT_EQ(reopened.GetInt("LAUNCHES1"), 2);
    EXPECT_EQ(reopened.GetString("NAME1"), "Ann");
    EXPECT_FALSE(reopened.HasKey("GAMES1"));
    EXPECT_EQ(reopened.GetInt("LEVEL1"), 3);
}

TEST(Preferences, CorruptDatabaseIsMovedAsideAndDefaultsUsed) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    dir.Write("p.db", std::string(4096, 'x'));
    LogCapture log;
    {
        Preferences p(file);
        EXPECT_TRUE(log.Contains("unreadable"));
        ASSERT_TRUE(p.movedAside().has_value());
        EXPECT_TRUE(std::filesystem::exists(*p.movedAside()));
        EXPECT_EQ(p.GetInt("LEVEL1", 1), 1);
        p.SetInt("LEVEL1", 2);
    }
    EXPECT_EQ(Preferences(file).GetInt("LEVEL1"), 2);  // the fresh database works
}

TEST(Preferences, ABusyDatabaseIsWaitedForNotTakenForDamage) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    { Preferences(file).SetInt("LEVEL1", 7); }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // beyond one busy timeout
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    LogCapture log;
    Preferences p(file);
    release.join();
    sqlite3_close(other);
    EXPECT_FALSE(p.movedAside().has_value());
    EXPECT_FALSE(log.Contains("unreadable"));
    EXPECT_EQ(p.GetInt("LEVEL1"), 7);
    EXPECT_TRUE(p.persistent());
}

TEST(Preferences, DamagedCopiesNeverOverwriteEachOtherAndEmptyFilesAreReported) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    std::set<std::filesystem::path> asides;
    LogCapture quiet;
    for (int i = 0; i < 3; ++i) {  // three damages within one second
        dir.Write("p.db", std::string(4096, static_cast<char>('a' + i)));
        Preferences p(file);
        ASSERT_TRUE(p.movedAside().has_value());
        asides.insert(*p.movedAside());
    }
    EXPECT_EQ(asides.size(), 3u);
    for (const auto& a : asides) EXPECT_EQ(std::filesystem::file_size(a), 4096u);

    dir.Write("empty.db", "");
    LogCapture log;
    Preferences e(dir.path() / "empty.db");
    EXPECT_TRUE(log.Contains("is an empty file (0 bytes)"));
    EXPECT_FALSE(e.movedAside().has_value());
}

// A closed file holds everything by itself, so a copy of it alone (a backup, a move to
// another machine) keeps the progress; and a log a crash left behind is not laid over a
// file emptied since.
TEST(Preferences, AClosedFileHoldsEverythingAndAStaleLogStaysOffAnEmptiedOne) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    std::filesystem::create_directory(dir.path() / "copy");
    {
        Preferences open(file);
        open.SetInt("LEVEL1", 7);
        // What a crash at this point would leave beside the file.
        if (std::filesystem::exists(dir.path() / "p.db-wal"))
            std::filesystem::copy_file(dir.path() / "p.db-wal", dir.path() / "stale-wal");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "p.db-wal"));
    std::filesystem::copy_file(file, dir.path() / "copy" / "p.db");
    EXPECT_EQ(Preferences(dir.path() / "copy" / "p.db").GetInt("LEVEL1"), 7);

    ASSERT_TRUE(std::filesystem::exists(dir.path() / "stale-wal"));
    dir.Write("p.db", "");
    std::filesystem::rename(dir.path() / "stale-wal", dir.path() / "p.db-wal");
    LogCapture log;
    Preferences p(file);
    EXPECT_TRUE(log.Contains("is an empty file (0 bytes)"));
    EXPECT_EQ(p.GetInt("LEVEL1", -1), -1);
}

TEST(Preferences, ASecondInstanceIsRefusedAndTheFirstKeepsTheFile) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    Preferences first(file);
    first.SetInt("LEVEL1", 3);
    LogCapture log;
    Preferences second(file);
    EXPECT_TRUE(second.inUseElsewhere());
    EXPECT_FALSE(second.persistent());
    EXPECT_TRUE(log.Contains("in use by another running instance"));
    second.SetInt("LEVEL1", 99);  // stays in that instance's memory
    first.SetInt("NAME", 1);
    EXPECT_EQ(first.GetInt("LEVEL1"), 3);
}

TEST(Preferences, StoredValuesOfTheWrongKindAreReportedAndReadAsDefaults) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    { Preferences(file).SetInt("SEED", 1); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.string().c_str(), &db), SQLITE_OK);
    const char* rows =
        "INSERT INTO prefs VALUES ('TEXT_AS_INT', 0, 'abc');"
        "INSERT INTO prefs VALUES ('BIG_INT', 0, 4294967297);"
        "INSERT INTO prefs VALUES ('BLOB_AS_TEXT', 2, x'00ff');"
        "INSERT INTO prefs VALUES ('ODD_KIND', 9, 1);"
        "INSERT INTO prefs VALUES ('LEVEL1', 2, 'seven');";
    ASSERT_EQ(sqlite3_exec(db, rows, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    LogCapture log;
    Preferences p(file);
    EXPECT_EQ(p.GetInt("SEED"), 1);
    for (const char* key : {"TEXT_AS_INT", "BIG_INT", "BLOB_AS_TEXT", "ODD_KIND"}) {
        EXPECT_FALSE(p.HasKey(key)) << key;
        EXPECT_TRUE(log.Contains(std::string("\"") + key + "\" holds")) << key;
    }
    EXPECT_EQ(p.GetInt("LEVEL1", 1), 1);
    EXPECT_EQ(p.GetInt("LEVEL1", 1), 1);
    EXPECT_EQ(log.Count("preferences: \"LEVEL1\" is read as an integer but holds another kind of value; the default is used"), 1);
}

TEST(Preferences, AStoreThatCannotBeOpenedIsLeftAloneNotMovedAside) {
    TempDir dir;
    auto file = dir.path() / "p.db";
    std::filesystem::create_directories(file / "keep");  // not a file: opening fails, nothing is damaged
    LogCapture log;
    Preferences p(file);
    EXPECT_FALSE(p.movedAside().has_value());
    EXPECT_FALSE(p.persistent());
    EXPECT_TRUE(log.Contains("cannot be opened")) << (log.lines.empty() ? "" : log.lines[0].text);
    EXPECT_TRUE(std::filesystem::exists(file / "keep"));
}
