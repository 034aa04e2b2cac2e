#include "engine/core/FileBytes.h"

#include <gtest/gtest.h>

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

}  // namespace
