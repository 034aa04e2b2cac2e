#include "engine/core/FileBytes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

TEST(FileBytes, ReplacingWriteLeavesTheWholeNewFileOrTheOldOne) {
    enginetest::TempDir dir;
    const auto file = dir.path() / "cache.bin";
    dir.Write("cache.bin", "old");
    ASSERT_TRUE(engine::WriteFileReplacing(file, "HEAD", 4, "body", 4));
    EXPECT_EQ(enginetest::ReadFileBytes(file), "HEADbody");

    // A folder that does not exist: refused, nothing written, no stray file beside it.
    EXPECT_FALSE(engine::WriteFileReplacing(dir.path() / "missing" / "x.bin", "a", 1, "b", 1));
    // Replacing a folder fails at the rename: the temporary file is taken away again.
    std::filesystem::create_directories(dir.path() / "taken" / "inside");
    EXPECT_FALSE(engine::WriteFileReplacing(dir.path() / "taken", "a", 1, "b", 1));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);  // cache.bin and taken/
}

// Only a regular file within the limit is read, whole; a pipe in its place is refused at
// once rather than waited on.
TEST(FileBytes, ReadsRegularFilesWithinTheLimitAndRefusesTheRest) {
    enginetest::TempDir dir;
    dir.Write("text.json", "{\"a\": 1}");
    dir.Write("empty.json", "");
    std::filesystem::create_directories(dir.path() / "folder");
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::size_t limit;
        bool ok;
        const char* result;  // the text, or the error
    } cases[] = {
        {"text.json", 100, true, "{\"a\": 1}"},
        {"text.json", 8, true, "{\"a\": 1}"},
        {"text.json", 7, false, "is 8 bytes, more than the limit of 7"},
        {"empty.json", 0, true, ""},
        {"missing.json", 100, false, "cannot be opened"},
        {"folder", 100, false, "cannot be opened"},
        {"pipe", 100, false, "cannot be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "stale", error;
        EXPECT_EQ(engine::ReadFileText(dir.path() / c.name, text, c.limit, &error), c.ok);
        EXPECT_EQ(c.ok ? text : error, c.result);
    }
    std::vector<std::uint8_t> head;
    std::size_t size = 0;
    ASSERT_TRUE(engine::ReadFileHead(dir.path() / "text.json", head, 3, size));
    EXPECT_EQ(std::string(head.begin(), head.end()), "{\"a");
    EXPECT_EQ(size, 8u);
}

}  // namespace
