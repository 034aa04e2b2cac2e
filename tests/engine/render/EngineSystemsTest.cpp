/*
 * Starts an engine with a default configuration apart from its content directory, and checks that
 * it gets a renderer without a display and an input system without devices, yet still counts the
 * frames it runs.
 */
#include <gtest/gtest.h>

#include "engine/app/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

TEST(EngineRenderSystems, HeadlessGetsTheNullRendererAndInput) {
    EngineConfig cfg;
    cfg.contentDir = LUMBER_CONTENT_DIR;
    Engine engine(cfg);
    Renderer* r = Renderer::Of(engine.scene());
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->hasDisplay());
    EXPECT_FALSE(r->SaveScreenshot("unused.png"));
    ASSERT_NE(engine.scene().GetSystem<InputSystem>(), nullptr);
    EXPECT_FALSE(engine.scene().GetSystem<InputSystem>()->usesDevices());
    ASSERT_NE(engine.scene().GetSystem<EventSystem>(), nullptr);
    engine.Run(3);
    EXPECT_EQ(r->stats().frames, 3);
}
