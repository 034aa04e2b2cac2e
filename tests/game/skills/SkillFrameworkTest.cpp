/*
 * Tests the timing rules beneath the skills: the cooldown and the timer first on their own, then
 * both inside probe skills driven by a scene. Cooldowns count from the start of a skill and
 * durations from the same moment, so the two overlap and either can end first. Unlike in the arena
 * tests, cooldowns are not backdated here, so a test lets five seconds of game time pass before a
 * start that should succeed.
 */
#include <gtest/gtest.h>

#include "SkillTestKit.h"
#include "game/skills/CooldownComponent.h"
#include "game/skills/Timer.h"
#include "support/LogCapture.h"
#include "support/TraceCapture.h"

using namespace game;
using skilltest::SkillDurationProbe;
using skilltest::SkillProbe;

namespace {

TEST(SkillCooldown, RefusedBeforeTheCooldownIsOverAcceptedFromItsEnd) {
    CooldownComponent c(5);
    EXPECT_TRUE(c.IsOnCooldown(4.9)) << "never used: ready once game time reaches the cooldown";
    EXPECT_FALSE(c.IsOnCooldown(5));
    c.MarkAsUsed(100);
    struct Case {
        double now;
        bool onCooldown;
    } cases[] = {{100, true}, {102.5, true}, {104.99, true}, {105, false}, {105.01, false}, {300, false}};
    // The end is inclusive: used at 100 with a cooldown of 5, it still refuses at 104.99 and
    // accepts at exactly 105.
    for (auto& k : cases) EXPECT_EQ(c.IsOnCooldown(k.now), k.onCooldown) << "at " << k.now;
}

TEST(SkillCooldown, RatioRisesFromZeroToOneAndStays) {
    CooldownComponent c(4);
    c.MarkAsUsed(10);
    struct Case {
        float now, ratio;
    } cases[] = {{10, 0}, {9, 0}, {11, 0.25f}, {12, 0.5f}, {14, 1}, {50, 1}};
    // Elapsed time over the cooldown, held between 0 and 1: at 12 it is (12 - 10) / 4 = 0.5, a
    // time before the use gives 0 and a late one 1.
    for (auto& k : cases) EXPECT_FLOAT_EQ(c.GetRatio(k.now), k.ratio) << "at " << k.now;
}

TEST(SkillTimer, CompletesOnceAndNeverAdvancesWhenComplete) {
    Timer t;
    int completions = 0;
    t.OnComplete.Add([&] { ++completions; });
    t.SetDuration(2);
    t.Update(0.5f);
    EXPECT_FALSE(t.IsComplete());
    t.Update(10);  // one large step past the end
    EXPECT_EQ(completions, 1);
    // The overshoot is kept, 0.5 + 10, and not cut back to the duration of 2.
    EXPECT_FLOAT_EQ(t.currentTimer, 10.5f);
    t.Update(1);
    EXPECT_FLOAT_EQ(t.currentTimer, 10.5f) << "a complete timer does not move";
    EXPECT_EQ(completions, 1);

    t.Reset();
    EXPECT_FALSE(t.IsComplete());
    t.ForceComplete_NoEvent();
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(completions, 1) << "forced completion is silent";
    // Unlike Update, this moves a complete timer: forced completion put it at its duration of 2,
    // and 3 more make 5. It raises no event either.
    t.IncrementTimer(3);
    EXPECT_FLOAT_EQ(t.currentTimer, 5);
    EXPECT_EQ(completions, 1);
}

TEST(SkillTimer, ZeroDurationIsCompleteAtOnce) {
    Timer t;
    int completions = 0;
    t.OnComplete.Add([&] { ++completions; });
    t.Reset();
    EXPECT_TRUE(t.IsComplete());
    t.Update(1);
    // The timer was complete before the update, so it never passes from running to complete and
    // the event does not fire.
    EXPECT_EQ(completions, 0);
}

class SkillFramework : public skilltest::SkillFixture {
protected:
    template <class T>
    T* Equip(SkillID id, int slot) {
        manager->EquipSkill(SO(id), slot);
        return dynamic_cast<T*>(manager->GetSkill(slot));
    }
};

TEST_F(SkillFramework, DurationEndsInTheFrameWhoseTimesReachItsDuration) {
    Play();
    auto* dash = Equip<SkillDurationProbe>(SkillID::Dash, 0);
    ASSERT_NE(dash, nullptr);
    // Steps of 0.25 add up exactly in binary floating point, so rounding cannot shift the frame in
    // which a limit is reached.
    scene->RunSeconds(5, 0.25f);  // past the first cooldown
    EXPECT_FALSE(dash->IsRunning());
    EXPECT_TRUE(dash->_durationTimer.IsComplete()) << "idle until started";
    EXPECT_TRUE(dash->TryStart());
    EXPECT_TRUE(dash->IsRunning());
    for (int frame = 1; frame <= 7; ++frame) {
        scene->RunFrames(1, 0.25f);
        EXPECT_TRUE(dash->IsRunning()) << "frame " << frame;
    }
    scene->RunFrames(1, 0.25f);  // 8 x 0.25 = 2
    EXPECT_FALSE(dash->IsRunning());
    EXPECT_EQ(dash->ends, 1);
    scene->RunSeconds(10, 0.25f);
    EXPECT_EQ(dash->ends, 1) << "not again until started again";
    EXPECT_TRUE(dash->TryStart());
    scene->RunSeconds(2.1f, 0.25f);
    EXPECT_EQ(dash->ends, 2);
}

TEST_F(SkillFramework, StoppedDurationSkillKeepsItsTimerAndTheNextStartResetsIt) {
    auto* dash = Equip<SkillDurationProbe>(SkillID::Dash, 0);
    scene->RunSeconds(5, 0.25f);
    ASSERT_TRUE(dash->TryStart());
    scene->RunFrames(2, 0.25f);
    dash->Stop();
    scene->RunFrames(4, 0.25f);
    // Two frames of 0.25 before the stop; the four frames after it add nothing.
    EXPECT_FLOAT_EQ(dash->_durationTimer.currentTimer, 0.5f);
    scene->RunSeconds(5, 0.25f);
    ASSERT_TRUE(dash->TryStart());
    EXPECT_FLOAT_EQ(dash->_durationTimer.currentTimer, 0);
    // The counter is for durations that ran out; a manual stop does not raise it.
    EXPECT_EQ(dash->ends, 0);
}

TEST_F(SkillFramework, ZeroDurationNeverEndsAndStaysRunning) {
    auto* dash = Equip<SkillDurationProbe>(SkillID::Dash, 0);
    // A timer without duration is complete from the start and raises no completion, so nothing
    // ends the skill by itself.
    dash->_durationTimer.SetDuration(0);
    scene->RunSeconds(5, 0.25f);
    ASSERT_TRUE(dash->TryStart());
    scene->RunSeconds(3, 0.25f);
    EXPECT_TRUE(dash->IsRunning());
    EXPECT_EQ(dash->ends, 0);
}

TEST_F(SkillFramework, CooldownStartsAtTheStartAndAllowsARestartWhileRunning) {
    auto* dash = Equip<SkillDurationProbe>(SkillID::Dash, 0);
    // Longer than the cooldown of 5, so the skill is still running when a new start becomes
    // possible.
    dash->_durationTimer.SetDuration(8);
    EXPECT_FALSE(dash->IsStartConditionValid()) << "a fresh skill waits until game time reaches its cooldown";
    scene->RunSeconds(5, 0.25f);
    ASSERT_TRUE(dash->TryStart());
    EXPECT_DOUBLE_EQ(dash->cooldown._lastUsedTime, scene->time().timeAsDouble());
    EXPECT_FLOAT_EQ(dash->GetCooldownRatio(), 0);
    scene->RunSeconds(2.5f, 0.25f);
    EXPECT_FLOAT_EQ(dash->GetCooldownRatio(), 0.5f);
    EXPECT_FALSE(dash->TryStart());
    scene->RunSeconds(2.5f, 0.25f);
    EXPECT_TRUE(dash->IsRunning());
    EXPECT_TRUE(dash->TryStart()) << "cooldown over while still running";
}

TEST_F(SkillFramework, StartWritesSoundAndLinesOnlyWhilePlaying) {
    auto* dash = Equip<SkillDurationProbe>(SkillID::Dash, 0);
    auto* jump = Equip<SkillProbe>(SkillID::Jump, 1);
    scene->RunSeconds(5, 0.25f);
    const std::string start = "<color=#38E54D>Start</color> skill | SkillProbe | Owner = Racer1";
    const std::string stop = "<color=#FF4A4A>Stop</color> skill | SkillProbe | Owner = Racer1";
    {
        // These captures end with the block, so lines written outside Playing cannot leak into the
        // counts for the second half.
        enginetest::LogCapture log;
        enginetest::TraceCapture trace;
        ASSERT_TRUE(jump->TryStart());  // at Home
        ASSERT_TRUE(dash->TryStart());
        EXPECT_EQ(log.Count(start), 0);
        // The one stop line is from the jump probe, which finishes inside its own start; the dash
        // probe is still running.
        EXPECT_EQ(log.Count(stop), 1) << "the stop line is written in every state";
        EXPECT_TRUE(trace.Lines("sound").empty());
        EXPECT_TRUE(jump->IsOnCooldown()) << "the cooldown applies outside Playing too";
    }
    // Lets both cooldowns run out. The dash also ends in this time, before the new capture opens,
    // so its stop line is not among the three expected below.
    scene->RunSeconds(5, 0.25f);
    Play();
    enginetest::LogCapture log;
    enginetest::TraceCapture trace;
    ASSERT_TRUE(jump->TryStart());
    ASSERT_TRUE(dash->TryStart());
    std::vector<std::string> lines;
    for (auto& l : log.lines)
        if (l.text.find(" skill | ") != std::string::npos) lines.push_back(l.text);
    // Start and stop of the jump, then the start of the dash, which has not ended yet.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], start) << "start first";
    EXPECT_EQ(lines[1], stop);
    EXPECT_EQ(lines[2], "<color=#38E54D>Start</color> skill | SkillDurationProbe | Owner = Racer1");
    auto sounds = trace.Lines("sound");
    ASSERT_EQ(sounds.size(), 1u) << "only the skill with a sound";
    EXPECT_EQ(sounds[0]["name"], "WooshSoft");
    EXPECT_FLOAT_EQ(sounds[0]["volume"].get<float>(), 0.7f);
    EXPECT_FLOAT_EQ(sounds[0]["pitch"].get<float>(), 1.0f);
}

TEST_F(SkillFramework, RefusedStartDoesNothing) {
    Play();
    auto* dash = Equip<SkillDurationProbe>(SkillID::Dash, 0);
    enginetest::LogCapture log;
    enginetest::TraceCapture trace;
    EXPECT_FALSE(dash->TryStart());  // game time below the cooldown
    EXPECT_FALSE(dash->IsRunning());
    // The whole log is compared, so a refused start must not write even a line of another kind.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(trace.Lines("sound").empty());
}

}  // namespace
