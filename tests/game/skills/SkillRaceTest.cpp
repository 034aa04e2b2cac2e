/*
 * Starts shipped skills on racers in a played level and judges them by what follows: distance
 * covered, height reached, motor state. Each test enters play, puts a skill in slot 0 through
 * Ready, which also ends its cooldown, and steps the scene by 0.02 s at a time. The last test
 * takes the user's and the AI racers through a list of kinds, across a level rebuild, and checks
 * the trace and the log at the end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Rigidbody.h"
#include "game/ai/AIPlayer.h"
#include "game/control/ControlSceneFixture.h"
#include "game/control/PlayerTPS.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/CooldownSkill.h"
#include "game/skills/Skill_Jump.h"
#include "game/skills/SkillManager.h"
#include "support/TraceCapture.h"

namespace controltest {
namespace {

using game::SkillID;

class SkillRace : public ControlScene {
protected:
    /// Puts the shipped `id` into slot 0 of `sm`, ready to start.
    game::Skill* Ready(game::SkillManager& sm, SkillID id) {
        sm.EquipSkill(game::ManagerSkillData::GetSkillSO(id), 0);
        // Null for an empty slot and for a skill without a cooldown alike, so a null result means
        // nothing is ready.
        auto* s = dynamic_cast<game::CooldownSkill*>(sm.GetSkill(0));
        // Far enough in the past that a cooldown below 1000 s is over at once.
        if (s) s->cooldown._lastUsedTime = -1000;
        return s;
    }
};

TEST_F(SkillRace, UsersDashRunsAlongItsFacingFasterThanItsWalkThenStops) {
    Play();
    game::SkillManager* sm = racer->skillManager();
    ASSERT_NE(sm, nullptr);
    ASSERT_NE(Ready(*sm, SkillID::Dash), nullptr);
    Step();
    engine::Vector3 from = racer->transform().position();
    engine::Vector3 facing = racer->transform().forward();
    ASSERT_TRUE(sm->TryStartSkill(0));
    Step(25);  // 0.5 s, joystick untouched
    engine::Vector3 moved = Flat(racer->transform().position() - from);
    // Only movement along the starting direction counts. At a base speed of 4, for example, half a
    // second must cover more than 0.5 * 4 * 1.5 = 3 units.
    EXPECT_GT(engine::Vector3::Dot(moved, facing), 0.5f * controller->baseMoveSpeed * 1.5f);
    Step(40);
    EXPECT_TRUE(controller->isInputEnabled());
    engine::Vector3 at = racer->transform().position();
    Step(10);
    EXPECT_LT(Flat(racer->transform().position() - at).magnitude(), 0.2f) << "no joystick: the racer stands again";
}

TEST_F(SkillRace, UserBuildsAGeneratorWhileStandingAndJumpsOnItsOwnMotor) {
    Play();
    Step(20);
    game::SkillManager* sm = racer->skillManager();
    auto* motor = racer->Motor();
    ASSERT_TRUE(motor->groundingStatus().isStableOnGround);
    ASSERT_NE(Ready(*sm, SkillID::BuildGenerator), nullptr);
    Step();
    EXPECT_TRUE(sm->TryStartSkill(0));
    ASSERT_NE(Ready(*sm, SkillID::Jump), nullptr);
    Step();
    float ground = racer->transform().position().y;
    ASSERT_TRUE(sm->TryStartSkill(0));
    float top = ground;
    auto* jump = dynamic_cast<game::Skill_Jump*>(sm->GetSkill(0));
    ASSERT_NE(jump, nullptr);
    EXPECT_TRUE(jump->IsRunning());
    // The limit of 100 steps, 2 s, lets a jump that never lands fail below instead of hanging the
    // test.
    for (int i = 0; i < 100 && jump->IsRunning(); ++i) {
        Step();
        top = std::max(top, racer->transform().position().y);
    }
    EXPECT_GT(top - ground, 1.5f);
    EXPECT_FALSE(jump->IsRunning()) << "landed";
    EXPECT_TRUE(motor->enabled()) << "the user's racer keeps its motor";
}

// Every racer of the shipped level fires every skill kind in turn, through the race and a
// level rebuild in the middle of running skills: nothing errs and every kind starts.
TEST_F(SkillRace, EveryRacerUsesEverySkillKindThroughARaceAndARebuild) {
    enginetest::TraceCapture trace;
    Play();
    const SkillID kinds[] = {SkillID::Dash,      SkillID::Jump,           SkillID::Magnet,          SkillID::PushPull,
                             SkillID::Convert,   SkillID::Duplicate,      SkillID::BuildGenerator,  SkillID::FireballBoomrang};
    auto fireAll = [&](int round) {
        // Collected anew on each call, since the level rebuild between calls can replace the AI
        // racers.
        std::vector<game::SkillManager*> managers{racer->skillManager()};
        for (auto* ai : scene->FindObjectsOfType<game::AIPlayer>()) managers.push_back(ai->skillManager());
        for (std::size_t i = 0; i < managers.size(); ++i) {
            game::SkillManager* sm = managers[i];
            if (!sm) continue;
            // Shifts the kind by racer, so neighbours in the list use different skills: round 3,
            // index 2 gives (3 + 2) % 8 = 5, Duplicate.
            SkillID id = kinds[(std::size_t(round) + i) % std::size(kinds)];
            if (!sm->GetSkill(0) || sm->GetSkill(0)->id() != id) Ready(*sm, id);
            Step();
            // A refusal is fine here; the trace is what later shows that each kind started at
            // least once.
            sm->TryStartSkill(0);
        }
    };
    for (int round = 0; round < 16; ++round) {
        fireAll(round);
        Step(40);
        if (gameC->state() != game::Game::States::Playing) break;
    }
    // Rebuild the level while skills run and projectiles fly, then race again.
    fireAll(3);
    gameC->setState(game::Game::States::Home);
    Step(5);
    Play();
    for (int round = 0; round < 8; ++round) {
        // Rounds 5 to 12 step through all eight kinds again, even if the first race ended early.
        fireAll(round + 5);
        Step(40);
    }
    std::set<std::string> started;
    for (auto& l : trace.Lines("skill"))
        if (l["event"] == "start") started.insert(l["skill"].get<std::string>());
    EXPECT_EQ(started.size(), std::size(kinds));
    for (auto& l : log.lines) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
    // AI racers are back on their steered bodies: no motor left on after the jumps.
    for (auto* ai : scene->FindObjectsOfType<game::AIPlayer>()) {
        game::Skill* s = ai->skillManager()->GetSkill(0);
        // A racer holding Jump may still be in the air on its motor, so it is left out.
        if (s && s->id() == SkillID::Jump) continue;
        EXPECT_FALSE(ai->Motor()->enabled()) << ai->object().name();
    }
}

}  // namespace
}  // namespace controltest
