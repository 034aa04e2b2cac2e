#include <gtest/gtest.h>

#include "game/ai/Autopilot.h"
#include "game/ai/StateController.h"
#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/control/ControlSceneFixture.h"
#include "support/TraceCapture.h"

namespace {

using game::Team;
using engine::Vector3;

class AutopilotBridge : public controltest::ControlScene {};

// The user's racer on autopilot (the shipped AI tuning on a character motor) carrying a
// whole bridge's worth of planks, at the foot of its first bridge on level 1: it lays the
// bridge and walks on into zone 2 on a steady course, not a state change every frame.
TEST_F(AutopilotBridge, LaysItsBridgeAndCrossesWithoutFlipping) {
    game::Autopilot* pilot = game::Autopilot::Attach(*scene);
    ASSERT_NE(pilot, nullptr);
    enginetest::TraceCapture trace;
    Play();
    auto* team = racer->GetComponent<game::TeamPlayer>();
    game::MapZone* first = gameC->map()->GetZoneByNumber(1);
    game::Bridge* bridge = first->GetBridgesByTeam(Team::Red).front();
    auto* proto = resources->Load<game::BridgePlank>("Arena/Plank");
    for (int i = 0; i < bridge->_length; ++i) {
        game::BridgePlank* p = scene->Instantiate(*proto, Vector3{0, -50, 0}, engine::Quaternion::identity());
        p->SetTeam(Team::Red);
        p->Pickup(*team);
    }
    racer->SetPosition(bridge->transform().position() + Vector3{2, 0.05f, -4});
    Step(12 * 50);
    EXPECT_TRUE(bridge->IsFull());
    ASSERT_NE(team->currentMapZone(), nullptr);
    EXPECT_EQ(team->currentMapZone()->zoneNumber, 2);
    // The states it went through up to the first search in zone 2.
    std::vector<std::string> states;
    for (auto& j : trace.Lines("ai")) {
        if (j["racer"] != racer->object().name()) continue;
        states.push_back(j["state"]);
        if (states.size() > 1 && states.back() == "SearchingForPlank") break;
    }
    EXPECT_EQ(states, (std::vector<std::string>{"SearchingForPlank", "MoveTowardBridge", "BuildBridge",
                                                "MoveTowardNextZone", "SearchingForPlank"}));
}

}  // namespace
