#include <gtest/gtest.h>

#include "engine/ui/RectTransform.h"
#include "game/bonus/BonusChest.h"
#include "game/bonus/BonusElementManager.h"
#include "game/bonus/BonusIndicator.h"
#include "game/ui/MenuGame.h"
#include "game/control/ControlSceneFixture.h"

namespace {

using ChestIndicatorScene = controltest::ControlScene;

// The in-game screen of the shipped scene carries the pointer: hidden until a chest
// appears, then turned toward it, hidden again when it goes.
TEST_F(ChestIndicatorScene, InGameScreenPointsAtTheCurrentChest) {
    game::MenuGame* screen = scene->FindObjectOfType<game::MenuGame>(true);
    ASSERT_NE(screen, nullptr);
    game::BonusIndicator* indicator = screen->object().GetComponentInChildren<game::BonusIndicator>(true);
    ASSERT_NE(indicator, nullptr);
    game::BonusElementManager* m = game::BonusElementManager::Instance();
    ASSERT_NE(m, nullptr);
    m->_minSpawnChestDelay = m->_maxSpawnChestDelay = 1;  // before the AI racers finish level 1
    Play();
    EXPECT_TRUE(indicator->isActiveAndEnabled());
    EXPECT_FALSE(indicator->_isActive());
    for (int i = 0; i < 60 && !m->currentChest(); ++i) Step();
    game::BonusChest* chest = m->currentChest();
    ASSERT_NE(chest, nullptr);
    Step();
    EXPECT_TRUE(indicator->_isActive());
    chest->StartRoutine(chest->Disappear(0));
    Step(2);
    EXPECT_FALSE(indicator->_isActive());
}

}  // namespace
