// lumber_soak: the in-process half of the reliability harness (tools/reliability/reliability.py).
//   lumber_soak races N [FIRST_SEED] [CONTENT_DIR]  N headless autopilot races in this one process,
//                                                  every map in turn, one seed each; resident memory
//                                                  reported every 100 races
//   lumber_soak save-loop DIR                      writes progress keys for ever, announcing each
//                                                  write before ("pending") and after ("done") it
//   lumber_soak check DIR                          integrity of DIR/preferences.db and its values
// Reports are JSON lines on standard output; the game's own output and logs are muted.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameRunner.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

#ifndef LUMBER_CONTENT_DIR
#define LUMBER_CONTENT_DIR "content"
#endif

namespace {

// SaveLoop and Check both build their keys K0 to K7 from this count, so they have to agree on it.
constexpr int kSaveKeys = 8;

// Where Report writes. Races points it at a copy of standard output before muting the original.
FILE* g_report = stdout;

void Report(const Json& j) {
    std::fprintf(g_report, "%s\n", j.dump().c_str());
    // Flushed per line so that a reader on a pipe sees progress at once and a killed process loses
    // no finished report.
    std::fflush(g_report);
}

// The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100 MB.
// If the file cannot be read, the result is 0.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Returns the highest map index plus one, not the number of files: Map0 and Map4 alone give 5.
int CountMaps(const fs::path& content) {
    int n = 0;
    std::error_code ec;
    for (int i = 0; i < 1000; ++i)
        if (fs::exists(content / "Maps" / ("Map" + std::to_string(i) + ".json"), ec)) n = i + 1;
    return n;
}

/// The summary line of a finished run's trace.
Json LastSummary(const fs::path& trace) {
    std::ifstream in(trace);
    std::string line;
    Json summary;
    while (std::getline(in, line)) {
        Json j = Json::parse(line, nullptr, false);
        // Unparsable lines come back as a discarded value, which is not an object, and are
        // skipped. The last summary wins; with none, the result stays null.
        if (j.is_object() && j.value("type", "") == "summary") summary = j;
    }
    return summary;
}

// Returns 0 when all races had a winner, 1 when some failed and 2 when the run could not start.
int Races(long count, std::uint64_t firstSeed, const fs::path& content) {
    // Keep standard output for the report; the game's summaries go nowhere.
    int reportFd = dup(1);
    // The duplicate descriptor has to be taken before stdout is reopened on /dev/null, or the
    // reports would be muted too.
    g_report = fdopen(reportFd, "w");
    if (!std::freopen("/dev/null", "w", stdout)) return 2;
    engine::Log::SetEcho(false);
    int maps = CountMaps(content);
    if (maps == 0) {
        Report({{"error", "no maps under " + content.string()}});
        return 2;
    }
    fs::path scratch = fs::temp_directory_path() / ("lumber-soak-" + std::to_string(getpid()));
    fs::create_directories(scratch);
    long failures = 0;
    double firstRss = 0;
    for (long i = 0; i < count; ++i) {
        // Levels count from 1: with three maps, races 0 to 3 play levels 1, 2, 3 and 1.
        int level = 1 + static_cast<int>(i % maps);
        // Each race gets its own seed, so a failing one can be rerun alone with the command in its
        // report.
        std::uint64_t seed = firstSeed + static_cast<std::uint64_t>(i);
        app::Options o;
        o.headless = true;
        o.autopilot = true;
        o.level = level;
        o.seed = seed;
        o.maxSeconds = 300;
        o.contentDir = content.string();
        o.dataDir = (scratch / "data").string();
        o.traceFile = (scratch / "trace.jsonl").string();
        int rc = app::RunGame(o);
        Json s = LastSummary(o.traceFile);
        // value() throws on a null summary, hence the check. A missing summary therefore counts as
        // a race without a winner.
        std::string winner = s.is_object() ? s.value("winner", "") : "";
        if (rc != 0 || winner.empty()) {
            ++failures;
            Report({{"failure", i},
                    {"exitCode", rc},
                    {"why", rc != 0 ? "exit code" : "race without a winner"},
                    {"reproduce", "lumberlane --headless --autopilot --level " + std::to_string(level) + " --seed " +
                                      std::to_string(seed) + " --content " + content.string()}});
        }
        // Measured after the first race, so that memory loaded once does not look like growth.
        if (i == 0) firstRss = ResidentMegabytes();
        if ((i + 1) % 100 == 0) Report({{"races", i + 1}, {"rssMB", ResidentMegabytes()}});
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    Report({{"races", count}, {"failures", failures}, {"rssFirstMB", firstRss}, {"rssLastMB", ResidentMegabytes()}});
    return failures == 0 ? 0 : 1;
}

// Has no normal end: the loop runs until the process is killed. It returns only when the store is
// not persistent, as there would be nothing on disk to check.
int SaveLoop(const fs::path& dir) {
    engine::Log::SetEcho(false);
    engine::Preferences p(dir / "preferences.db");
    if (!p.persistent()) return 2;
    for (long n = 1;; ++n) {
        for (int k = 0; k < kSaveKeys; ++k) {
            std::string key = "K" + std::to_string(k);
            // If the output ends with "pending K3 7" and no matching "done", the kill fell around
            // that write, and K3 may hold either 6 or 7.
            std::printf("pending %s %ld\n", key.c_str(), n);
            std::fflush(stdout);
            // Odd keys hold integers and even keys text, so both kinds of write are interrupted.
            // Check reads them back by the same split.
            if (k % 2)
                p.SetInt(key, static_cast<int>(n));
            else
                p.SetString(key, std::to_string(n));
            std::printf("done %s %ld\n", key.c_str(), n);
            std::fflush(stdout);
        }
    }
}

int Check(const fs::path& dir) {
    engine::Log::SetEcho(false);
    fs::path file = dir / "preferences.db";
    std::string integrity = "missing";
    sqlite3* db = nullptr;
    // Without the create flag, SQLite does not make an empty database that would then pass as
    // intact.
    if (fs::exists(file) && sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Opening read-write lets a hot journal left by the kill roll back first.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
            integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            integrity = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    // SQLite can hand back a handle even when opening fails, so closing depends on the pointer and
    // not on the result code.
    if (db) sqlite3_close(db);
    // Opened only after the raw check is closed, so the integrity result describes the file as it
    // was found.
    engine::Preferences p(file);
    Json values = Json::object();
    for (int k = 0; k < kSaveKeys; ++k) {
        std::string key = "K" + std::to_string(k);
        if (!p.HasKey(key)) continue;
        // The leading "0" turns an empty text into 0 instead of an exception, and "07" still reads
        // as 7 because stol defaults to base 10.
        values[key] = k % 2 ? static_cast<long>(p.GetInt(key)) : std::stol("0" + p.GetString(key));
    }
    Report({{"integrity", integrity}, {"movedAside", p.movedAside().has_value()}, {"values", values}});
    // The exit code reflects integrity alone; the values are left for the caller to compare with
    // the announced writes.
    return integrity == "ok" ? 0 : 1;
}

}  // namespace

// Exit code 2 covers wrong usage and exceptions, such as a race count that is not a number. That
// keeps it apart from 1, which means the run or check itself found a problem.
int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "races" && argc > 2)
            return Races(std::stol(argv[2]), argc > 3 ? std::stoull(argv[3]) : 1,
                         argc > 4 ? fs::path(argv[4]) : fs::path(LUMBER_CONTENT_DIR));
        if (mode == "save-loop" && argc > 2) return SaveLoop(argv[2]);
        if (mode == "check" && argc > 2) return Check(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumber_soak: %s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: lumber_soak races N [FIRST_SEED] [CONTENT_DIR] | save-loop DIR | check DIR\n");
    return 2;
}
