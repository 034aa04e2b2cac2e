#include <gtest/gtest.h>

#include <filesystem>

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
