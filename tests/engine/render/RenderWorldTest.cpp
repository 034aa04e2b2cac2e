#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderWorld.h"

namespace {

// Renderers join and leave as they are enabled, disabled and destroyed, in any order, and
// each is listed once however often it is enabled.
TEST(RenderWorld, ListsExactlyTheEnabledRenderers) {
    engine::Scene scene;
    std::vector<engine::MeshRenderer*> all;
    for (int i = 0; i < 8; ++i) all.push_back(scene.CreateObject("R")->AddComponent<engine::MeshRenderer>());
    auto& world = engine::RenderWorld::Of(scene);
    std::set<engine::MeshRenderer*> expected(all.begin(), all.end());
    auto listed = [&] {
        const auto& r = world.renderers();
        return std::set<engine::MeshRenderer*>(r.begin(), r.end()).size() == r.size()
                   ? std::set<engine::MeshRenderer*>(r.begin(), r.end())
                   : std::set<engine::MeshRenderer*>{};
    };
    EXPECT_EQ(listed(), expected);
    // Last, first, middle, then one twice.
    for (int i : {7, 0, 3, 3}) {
        all[i]->setEnabled(false);
        expected.erase(all[i]);
        EXPECT_EQ(listed(), expected) << "disabled " << i;
    }
    for (int i : {0, 3, 0}) {
        all[i]->setEnabled(true);
        expected.insert(all[i]);
        EXPECT_EQ(listed(), expected) << "enabled " << i;
    }
    scene.DestroyImmediate(&all[5]->object());
    expected.erase(all[5]);
    EXPECT_EQ(listed(), expected);
    // Shutdown takes the render world with it, so empty it by hand before.
    for (int i : {0, 1, 2, 3, 4, 6, 7}) scene.DestroyImmediate(&all[i]->object());
    EXPECT_TRUE(world.renderers().empty());
    scene.Shutdown();
}

}  // namespace
