/*
 * Checks removal by index and the filtering of disabled components. Both helpers hand back a new
 * vector, and a bad index is reported through the log with the contents returned unchanged. The
 * component test runs the same filter over raw pointers and over engine handles, which differ in
 * how a missing component appears.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "game/util/BvArrayExtensions.h"
#include "game/util/Shortcut.h"
#include "support/LogCapture.h"

using game::BvArrayExtensions;
using game::Shortcut;

TEST(UtilArray, RemoveAtReturnsAShorterCopy) {
    const std::vector<int> items{10, 20, 30};
    struct Case {
        int index;
        std::vector<int> expected;
    };
    const Case cases[] = {{0, {20, 30}}, {1, {10, 30}}, {2, {10, 20}}};
    for (const Case& c : cases) EXPECT_EQ(BvArrayExtensions::RemoveAt(items, c.index), c.expected) << c.index;
    EXPECT_EQ(items, (std::vector<int>{10, 20, 30}));
}

TEST(UtilArray, RemoveAtOutOfRangeLogsAndKeepsEverything) {
    const std::vector<int> items{10, 20};
    // -1 and 2 lie just outside the valid range 0 to 1, one on each side.
    for (int index : {-1, 2}) {
        // A new capture per index starts with no lines, so exactly one error is expected each
        // time.
        enginetest::LogCapture log;
        EXPECT_EQ(BvArrayExtensions::RemoveAt(items, index), items);
        // This is an ASSERT because lines[0] is read next.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, engine::LogLevel::Error);
        EXPECT_TRUE(log.Contains("index " + std::to_string(index) + " is out of range for 2 elements"));
    }
}

TEST(UtilArray, RemoveDisableKeepsEnabledComponentsInOrder) {
    engine::Scene scene;
    std::vector<Shortcut*> all;
    for (int i = 0; i < 4; ++i) all.push_back(scene.CreateObject("S" + std::to_string(i))->AddComponent<Shortcut>());
    all[1]->setEnabled(false);
    std::vector<Shortcut*> withNull = all;
    // A null entry is dropped like a disabled one, so callers need not filter it out first.
    withNull.push_back(nullptr);
    EXPECT_EQ(BvArrayExtensions::RemoveDisable(withNull), (std::vector<Shortcut*>{all[0], all[2], all[3]}));

    // Handles of destroyed components read as none and go too.
    std::vector<engine::Ref<Shortcut>> refs(all.begin(), all.end());
    // Of the four handles, S1 is disabled and S3 is now destroyed, leaving S0 and S2. The raw
    // pointer all[3] must not be used after this line.
    scene.DestroyImmediate(&all[3]->object());
    const auto kept = BvArrayExtensions::RemoveDisable(refs);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].get(), all[0]);
    EXPECT_EQ(kept[1].get(), all[2]);
}
