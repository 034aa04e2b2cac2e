/*
 * Runs AI racers through a simulated race and counts how often they try and start skills. Tests
 * add racers to the arena that SetUp builds, fix their delay with User, begin the race and let
 * scene time pass; the counters are then compared with the number of delays that fit. Skill starts
 * are also counted from the captured log, as a second source beside the racers' own counters.
 */
#include <gtest/gtest.h>

#include "game/ai/AISkillUser.h"
#include "game/skills/CooldownSkill.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SkillManager.h"
#include "tests/game/ai/AiFixture.h"

using namespace game;

namespace {

// Real AI racer templates with the shipped skills, on a flat arena without planks: a
// started racer searches for planks the whole time.
class AiSkills : public aitest::AiFixture {
protected:
    void SetUp() override {
        AiFixture::SetUp();
        scene->CreateObject("Catalogue")->AddComponent<ManagerSkillData>();
        BuildArena();
    }
    AISkillUser* User(StateController* c, float delay) {
        auto* u = c->GetComponent<AISkillUser>();
        EXPECT_NE(u, nullptr);
        // With both bounds equal the delay is no longer a range, so attempts can be predicted to
        // the second.
        u->_minDelay = u->_maxDelay = delay;
        return u;
    }
    int Attempts(AISkillUser* u) { return u->attempts(0) + u->attempts(1); }
    int SkillStarts() {
        int n = 0;
        // Adds 1 for each log line that contains the marker, whichever racer wrote it.
        for (auto& l : log.lines) n += l.text.find("Start</color> skill") != std::string::npos;
        return n;
    }
};

TEST_F(AiSkills, EveryShippedAiTemplateUsesSkillsWithSaneDelays) {
    for (const char* team : {"Red", "Blue", "Green", "Yellow"}) {
        SCOPED_TRACE(team);
        auto* u = resources->Load<AISkillUser>(std::string("Racers/AI") + team);
        ASSERT_NE(u, nullptr);
        EXPECT_GT(u->_minDelay, 0);
        EXPECT_LE(u->_minDelay, u->_maxDelay);
    }
}

TEST_F(AiSkills, EqualDelaysTryEveryFourSecondsOnBothSlotsWhetherAddedBeforeOrDuringTheRace) {
    StateController* before = AddAi(Team::Blue, {-5, 0.05f, 0}, 0.01f);
    AISkillUser* u1 = User(before, 4);
    Begin(Game::States::Playing);
    StateController* during = AddAi(Team::Green, {5, 0.05f, 0}, 0.01f);
    AISkillUser* u2 = User(during, 4);
    // Just short of the four-second delay; the next run goes to 4.2 s, just past it.
    scene->RunSeconds(3.9f);
    EXPECT_EQ(Attempts(u1), 0);
    EXPECT_EQ(Attempts(u2), 0);
    scene->RunSeconds(0.3f);
    EXPECT_EQ(Attempts(u1), 1);
    EXPECT_EQ(Attempts(u2), 1);
    // Brings the total to 200.2 s, room for 200 / 4 = 50 attempts.
    scene->RunSeconds(196);
    for (AISkillUser* u : {u1, u2}) {
        EXPECT_EQ(before->currentState, &before->searchingForPlankState);
        EXPECT_EQ(Attempts(u), 50);
        // An even split would be 25 for each slot; 15 leaves room for chance but catches a slot
        // that is neglected.
        EXPECT_GT(u->attempts(0), 15);
        EXPECT_GT(u->attempts(1), 15);
        EXPECT_GT(u->starts(), 10) << "ready skills start";
    }
    EXPECT_EQ(SkillStarts(), u1->starts() + u2->starts());
}

TEST_F(AiSkills, ARacerThatIsNeverSearchingNeverUsesASkill) {
    // The start delay of 1000 outlasts the 30 s run, so the racer does not get as far as its first
    // state.
    StateController* waiting = AddAi(Team::Blue, {0, 0.05f, 0}, 1000);
    AISkillUser* u = User(waiting, 1);
    Begin(Game::States::Playing);
    scene->RunSeconds(30);
    EXPECT_EQ(waiting->currentState, nullptr);
    EXPECT_EQ(Attempts(u), 0);
    EXPECT_EQ(SkillStarts(), 0);
    for (int i = 0; i < 2; ++i) {
        auto* s = dynamic_cast<CooldownSkill*>(waiting->GetComponent<SkillManager>()->GetSkill(i));
        ASSERT_NE(s, nullptr);
        // Still 0, so the skill was not used by any other route either.
        EXPECT_EQ(s->cooldown._lastUsedTime, 0);
    }
}

TEST_F(AiSkills, TheAttemptsEndWithTheRace) {
    StateController* c = AddAi(Team::Blue, {0, 0.05f, 0}, 0.01f);
    AISkillUser* u = User(c, 4);
    Begin(Game::States::Playing);
    scene->RunSeconds(5);
    ASSERT_EQ(Attempts(u), 1);
    gameC->Lose();
    // Twenty more seconds would have brought five further attempts had the race gone on.
    scene->RunSeconds(20);
    EXPECT_EQ(Attempts(u), 1);
}

}  // namespace
