/*
 * Walks a shipped AI racer towards a plank, starts a jump halfway and follows it through flight,
 * landing and pickup. The jump swaps what moves the racer: in the air the motor is enabled and the
 * rigidbody is kinematic, and both flip back when the skill stops. The walk has to be under way
 * before the jump starts, since the test is about resuming it.
 */
#include <gtest/gtest.h>

#include "engine/physics/CharacterMotor.h"
#include "game/ai/AIPlayer.h"
#include "game/arena/PlankStack.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SkillManager.h"
#include "game/skills/Skill_Jump.h"
#include "support/TraceCapture.h"
#include "tests/game/ai/AiFixture.h"

using namespace game;

namespace {

class AiJump : public aitest::AiFixture {};

// The shipped AI racer jumps on its motor in the middle of a walk, lands back on its
// steered body and walks on to the plank it was after, without a state change in the air.
TEST_F(AiJump, TheShippedAIRacerFliesOnItsMotorAndWalksOnAfterLanding) {
    BuildArena();
    Begin(Game::States::Playing);
    scene->CreateObject("Catalogue")->AddComponent<ManagerSkillData>();
    StateController* ai = AddAi(Team::Blue, {0, 0.05f, 0}, 100);
    BridgePlank* target = AddPlank(Team::Blue, {0, 0.2f, 14}, zone);
    Step(30);
    auto* player = ai->GetComponent<AIPlayer>();
    SkillManager* sm = player->skillManager();
    sm->EquipSkill(ManagerSkillData::GetSkillSO(SkillID::Jump), 0);
    auto* jump = dynamic_cast<Skill_Jump*>(sm->GetSkill(0));
    ASSERT_NE(jump, nullptr);
    // An unused skill counts as on cooldown until game time reaches its cooldown, so a last use
    // far in the past makes it ready now.
    jump->cooldown._lastUsedTime = -1000;
    ai->nearestPlank = target;
    ai->ChangeState(ai->moveTowardPlankState);
    Step(15);
    engine::KinematicCharacterMotor* motor = player->Motor();
    auto* body = ai->GetComponent<engine::Rigidbody>();
    ASSERT_FALSE(motor->enabled());
    // Capture begins after the walk state was entered, so an "ai" line found below was written
    // during the flight.
    enginetest::TraceCapture trace;
    ASSERT_TRUE(sm->TryStartSkill(0));
    EXPECT_TRUE(motor->enabled());
    EXPECT_TRUE(body->isKinematic());
    float top = 0;
    for (int i = 0; i < 120 && jump->IsRunning(); ++i) {
        Step();
        top = std::max(top, ai->transform().position().y);
    }
    EXPECT_GT(top, 1.5f);
    EXPECT_FALSE(jump->IsRunning());
    EXPECT_FALSE(motor->enabled());
    EXPECT_FALSE(body->isKinematic());
    for (auto& l : trace.Lines("ai")) ADD_FAILURE() << l.dump();
    for (int i = 0; i < 300 && !target->IsPicked(); ++i) Step();
    EXPECT_EQ(player->teamPlayer()->stack->Count(), 1);
}

}  // namespace
