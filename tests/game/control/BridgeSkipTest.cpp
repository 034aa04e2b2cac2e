#include <gtest/gtest.h>

#include <cctype>

#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/PlankStack.h"
#include "game/control/ControlSceneFixture.h"

namespace {

using game::Team;
using engine::Vector3;

// How the user tries to get over: where the jump starts (metres before the tip of the
// built part), whether a dive follows at the top, and which way the stick points.
struct Attempt {
    const char* name;
    bool half;  // half the bridge built, else all but one plank
    float jumpBeforeTip;
    bool dive;
    float stickX;  // 0: straight on; +-: toward a neighbouring lane
};
void PrintTo(const Attempt& a, std::ostream* os) { *os << a.name; }

class BridgeSkip : public controltest::ControlScene, public ::testing::WithParamInterface<Attempt> {
protected:
    game::TeamPlayer* team = nullptr;
    game::Bridge* bridge = nullptr;

    /// The user's racer behind its first bridge with `planks` on its stack.
    void StartAtRedBridge(int planks) {
        Play();
        TurnCamera(0);
        team = racer->GetComponent<game::TeamPlayer>();
        game::Map* map = gameC->map();
        ASSERT_NE(map, nullptr);
        game::MapZone* first = map->GetZoneByNumber(1);
        auto reds = first->GetBridgesByTeam(Team::Red);
        ASSERT_FALSE(reds.empty());
        bridge = reds.front();
        // Finish every other bridge here, so that hopping onto one would lead on.
        for (auto& other : first->bridges())
            if (other->team() != Team::Red) Fill(*other, other->_length);
        Give(planks);
        // Behind the bridge's trigger, which reaches a little onto the island.
        racer->SetPosition(bridge->transform().position() + Vector3{0, 0.05f, -5});
        Step();
    }
    game::BridgePlank* NewPlank(Team t) {
        auto* proto = resources->Load<game::BridgePlank>("Arena/Plank");
        game::BridgePlank* p = scene->Instantiate(*proto, Vector3{0, -50, 0}, engine::Quaternion::identity());
        p->SetTeam(t);
        return p;
    }
    void Give(int planks) {
        for (int i = 0; i < planks; ++i) NewPlank(Team::Red)->Pickup(*team);
    }
    void Fill(game::Bridge& b, int planks) {
        for (int i = 0; i < planks; ++i) {
            game::BridgePlank* p = NewPlank(b.team());
            p->Pickup(*team);  // taken off the stack at once: only the bridge holds it
            b.AddPlankToBridge(team->stack->RemoveLastPlank(), false);
            b.RescaleTrigger();  // as a racer's contact does: the last one opens the gate
        }
        Step(20);  // tweens done: the planks are floor
    }
    /// Runs the attempt for `seconds`; true when the racer ever stood in zone 2.
    bool ReachesZone2(const Attempt& a, float seconds) {
        const int carried = team->stack ? team->stack->Count() : 0;
        const float tip =
            bridge->transform().position().z + bridge->_plankSteps * float(bridge->plankCount() + carried);
        input().SetGamepadStick({0, 1});
        bool jumped = false, dived = false, airborne = false, reached = false;
        for (int f = 0; f < int(seconds * 50); ++f) {
            Step();
            Vector3 at = racer->transform().position();
            if (!jumped && at.z >= tip - a.jumpBeforeTip) {
                jumped = true;
                controller->OnJumpInput();
                if (a.stickX != 0) input().SetGamepadStick({a.stickX, 0.8f});
            } else if (jumped && a.dive && !dived && controller->currentGravity() <= 0) {
                dived = true;
                controller->setCanDive(true);
                controller->OnJumpInput();
            }
            // Landed (on a neighbour's deck, say): run straight on to the next island.
            const bool grounded = racer->Motor()->groundingStatus().isStableOnGround;
            if (jumped && !grounded) airborne = true;
            if (airborne && grounded) input().SetGamepadStick({0, 1});
            game::MapZone* z = team->currentMapZone();
            reached |= z && z->zoneNumber == 2;
        }
        return reached;
    }
};

// Level 1: the user lays half of its bridge (or all but one plank), then jumps (and
// dives) from the end of what it built, straight on or toward a neighbour's finished
// bridge. It never lands in zone 2.
TEST_P(BridgeSkip, APartBuiltBridgeAndAJumpDoNotReachTheNextZone) {
    const Attempt& a = GetParam();
    StartAtRedBridge(0);
    ASSERT_GE(bridge->_length, 4) << "level 1's first bridge";
    const int built = a.half ? bridge->_length / 2 : bridge->_length - 1;
    Give(built);
    EXPECT_FALSE(ReachesZone2(a, 4)) << a.name;
    EXPECT_EQ(bridge->plankCount(), built);
}

INSTANTIATE_TEST_SUITE_P(
    Level1, BridgeSkip,
    ::testing::Values(Attempt{"half, jump at the tip", true, 0.0f, false, 0}, Attempt{"half, jump early", true, 1.5f, false, 0},
                      Attempt{"half, jump and dive", true, 0.3f, true, 0},
                      Attempt{"one short, jump at the tip", false, 0.0f, false, 0},
                      Attempt{"one short, jump and dive", false, 0.3f, true, 0},
                      Attempt{"one short, dive to the left lane", false, 3.0f, true, -0.5f},
                      Attempt{"one short, dive to the right lane", false, 3.0f, true, 0.5f}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// The same walk over the finished bridge does lead on: the gate at its end is gone.
TEST_F(BridgeSkip, AFullBridgeLeadsToTheNextZone) {
    StartAtRedBridge(0);
    Give(bridge->_length);
    EXPECT_TRUE(ReachesZone2(Attempt{"walk", false, -100.0f, false, 0}, 6));
    EXPECT_TRUE(bridge->IsFull());
}

}  // namespace
