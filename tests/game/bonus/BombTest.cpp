/*
 * Drives bombs through a small hand-built arena and through whole autopilot races, judging them
 * mostly by what the trace recorded. Arena tests call Build first: it puts the trace on the
 * scene's clock, lays a floor and a zone, instantiates the spawner and runs the scene until a bomb
 * stands. A test then arms that bomb, mostly by calling its collision handler with a racer's
 * collider, runs simulated seconds, and compares trace times, plank counts and the spawner's
 * current bomb. The race suite uses none of that fixture and sums bomb events over a few seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "game/bonus/Bomb.h"
#include "game/bonus/BombSpawner.h"
#include "support/ArenaFixture.h"
#include "support/RaceRun.h"
#include "support/TraceCapture.h"

using namespace game;
using engine::Vector3;

namespace {

// Timing checks allow two of these, about 0.033 s, because events land on frames and not at exact
// instants.
constexpr float kFrame = 1.0f / 60;

class Bombs : public gametest::ArenaFixture {
protected:
    enginetest::TraceCapture trace;
    BombSpawner* spawner = nullptr;

    void TearDown() override {
        // Build gave the trace a pointer into the scene, so it is cleared before the base class
        // tears down.
        engine::Trace::SetClock(nullptr);
        ArenaFixture::TearDown();
    }

    /// One zone on a floor and the shipped spawn point at the origin; the first bomb stands.
    void Build() {
        // Puts trace times on the same clock as scene->time().time(), so tests can subtract one
        // from the other.
        engine::Trace::SetClock(&scene->time());
        AddFloor({0, -0.5f, 0}, {80, 1, 80});
        AddZone(1, {0, 0, 0}, {60, 4, 60});
        engine::SceneObject* proto = resources->LoadTemplate("Bonus/BombSpawner");
        ASSERT_NE(proto, nullptr);
        spawner = scene->Instantiate(*proto, &map->transform())->GetComponent<BombSpawner>();
        ASSERT_NE(spawner, nullptr);
        Begin();
        scene->RunSeconds(2.6f);
        ASSERT_NE(spawner->currentBomb(), nullptr);
    }
    // Makes each plank at the racer's own position and picks it up by a direct call, so no walking
    // or contact is needed. The stack must start empty, since the final count has to equal n.
    void GivePlanks(TeamPlayer* r, int n) {
        for (int i = 0; i < n; ++i) AddPlank(r->team(), r->transform().position())->Pickup(*r);
        ASSERT_EQ(r->stack->Count(), n);
    }
    static engine::Collider& ColliderOf(TeamPlayer* r) { return *r->GetComponent<engine::Collider>(); }
    /// Game time of the trace lines of `type` whose `key` equals `value`.
    std::vector<double> Times(const std::string& type, const std::string& key, const std::string& value) {
        std::vector<double> out;
        // A line without the key yields an empty string and is skipped instead of throwing.
        for (auto& j : trace.Lines(type))
            if (j.value(key, "") == value) out.push_back(j["t"].get<double>());
        return out;
    }
};

TEST_F(Bombs, KickedBombBeepsThreeTimesThenExplodesAtThreeSeconds) {
    Build();
    Bomb* bomb = spawner->currentBomb();
    EXPECT_EQ(bomb->explosionDelay, 3);
    EXPECT_FLOAT_EQ(bomb->radius, 7);
    ASSERT_TRUE(bomb->_collTrigger);
    EXPECT_FALSE(bomb->_collTrigger->enabled());
    // Both racers stand about 28 m from the origin, far beyond the 7 m radius, so the only touches
    // are the two made by hand below.
    TeamPlayer* kicker = AddRacer(Team::Red, {20, 0, -20});
    TeamPlayer* late = AddRacer(Team::Blue, {-20, 0, -20});

    double t0 = scene->time().time();
    bomb->OnCollisionEnter(ColliderOf(kicker));
    EXPECT_TRUE(bomb->activated());
    scene->RunSeconds(0.5f);
    bomb->OnCollisionEnter(ColliderOf(late));  // an armed bomb ignores a second touch
    // Brings the run to 3.1 s after the kick. Had the second touch restarted the countdown, the
    // explosion would fall at 3.5 s and be missing from the trace.
    scene->RunSeconds(2.6f);

    std::vector<double> pitches;
    auto beeps = trace.Lines("sound");
    std::vector<double> beepTimes;
    for (auto& j : beeps)
        if (j["name"] == "BombOn") {
            beepTimes.push_back(j["t"].get<double>() - t0);
            pitches.push_back(j["pitch"].get<double>());
            EXPECT_TRUE(j["spatial"].get<bool>());
            EXPECT_FLOAT_EQ(j["maxDistance"].get<float>(), 50);
        }
    ASSERT_EQ(beepTimes.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(beepTimes[i], i, 2 * kFrame) << i;
    // The expected pitches fit 1.5 divided by the seconds left: 1.5/3, 1.5/2 and 1.5/1.
    EXPECT_NEAR(pitches[0], 0.5, 1e-5);
    EXPECT_NEAR(pitches[1], 0.75, 1e-5);
    EXPECT_NEAR(pitches[2], 1.5, 1e-5);
    auto booms = Times("bomb", "event", "explode");
    ASSERT_EQ(booms.size(), 1u);
    EXPECT_NEAR(booms[0] - t0, 3, 2 * kFrame);
    EXPECT_EQ(Times("sound", "name", "Boom").size(), 1u);
    auto arms = trace.Lines("bomb");
    EXPECT_EQ(arms.front()["event"], "arm");
    EXPECT_EQ(arms.front()["racer"], kicker->object().name());
}

TEST_F(Bombs, BombWithNoCountdownLeftExplodesAtOnceWithoutABeep) {
    Build();
    Bomb* bomb = spawner->currentBomb();
    bomb->explosionDelay = 0;
    bomb->OnCollisionEnter(ColliderOf(AddRacer(Team::Red, {20, 0, -20})));
    // No frame has run since the touch, so the explosion must happen inside the collision call
    // itself.
    EXPECT_TRUE(bomb->exploded());
    EXPECT_TRUE(Times("sound", "name", "BombOn").empty());
    EXPECT_EQ(Times("bomb", "event", "explode").size(), 1u);
}

// Racers inside the sphere at the explosion and during the next 0.25 s lose every plank;
// one that comes later, or stays outside, keeps them. The trace names who lost what.
TEST_F(Bombs, BlastSphereTakesThePlanksOfRacersInsideForAQuarterSecond) {
    Build();
    Bomb* bomb = spawner->currentBomb();
    // Everyone starts at least 30 m from the bomb, so nobody is in the blast until moved there.
    TeamPlayer* kicker = AddRacer(Team::Red, {30, 0, -30});
    TeamPlayer* near = AddRacer(Team::Blue, {30, 0, 30});
    TeamPlayer* during = AddRacer(Team::Green, {-30, 0, 30});
    TeamPlayer* after = AddRacer(Team::Yellow, {-30, 0, -30});
    TeamPlayer* outside = AddRacer(Team::Blue, {-30, 0, 0});
    for (TeamPlayer* r : {kicker, near, during, after, outside}) GivePlanks(r, 3);
    bomb->OnCollisionEnter(ColliderOf(kicker));
    scene->RunSeconds(2.9f);
    Vector3 at = bomb->transform().position();
    // The floor's top is at y = 0 (centre -0.5, height 1), so racers are placed on it whatever
    // height the bomb rests at.
    at.y = 0;
    // 4 m is inside the 7 m radius, while the 9 m used for the next racer is outside it.
    MoveTo(near, at + Vector3{4, 0, 0});
    MoveTo(outside, at + Vector3{0, 0, -9});
    scene->RunSeconds(0.1f + 2 * kFrame);
    ASSERT_TRUE(bomb->exploded());
    scene->RunSeconds(0.1f);
    // About 0.13 s after the explosion, so still within the quarter second.
    MoveTo(during, at + Vector3{-5, 0, 0});
    scene->RunSeconds(0.2f);
    // About 0.33 s after the explosion, when the blast is over, though 5 m is within its radius.
    MoveTo(after, at + Vector3{0, 0, 5});
    scene->RunSeconds(0.2f);

    EXPECT_EQ(near->stack->Count(), 0);
    EXPECT_EQ(during->stack->Count(), 0);
    EXPECT_EQ(after->stack->Count(), 3);
    EXPECT_EQ(outside->stack->Count(), 3);
    EXPECT_EQ(kicker->stack->Count(), 3);
    EXPECT_FALSE(bomb->_collTrigger->enabled());
    auto blasts = trace.Lines("bomb");
    ASSERT_EQ(blasts.back()["event"], "blast");
    // Three planks from near and three from during: the line sums up the whole window, not just
    // the instant of the explosion.
    EXPECT_EQ(blasts.back()["planksLost"], 6);
    EXPECT_EQ(blasts.back()["hits"].size(), 2u);
}

TEST_F(Bombs, NextBombStandsTwoSecondsAfterTheExplosionGrowingFromATenth) {
    Build();
    // The Ref turns false when the bomb is destroyed, which the later checks rely on; a raw
    // pointer could not tell.
    engine::Ref<Bomb> first(spawner->currentBomb());
    first->explosionDelay = 0;
    first->OnCollisionEnter(ColliderOf(AddRacer(Team::Red, {20, 0, -20})));
    ASSERT_TRUE(first->exploded());
    Step();
    EXPECT_FALSE(first->model->object().activeInHierarchy());  // invisible at once
    // With the single step above this stays just short of the two seconds, so the spawner must
    // still hold the old bomb.
    scene->RunSeconds(1.95f);
    EXPECT_EQ(spawner->currentBomb(), first.get());
    EXPECT_TRUE(first);
    // Goes frame by frame to catch the new bomb while it is still small; the limit of six ends the
    // loop if none comes.
    for (int i = 0; i < 6 && spawner->currentBomb() == first.get(); ++i) Step();
    Bomb* next = spawner->currentBomb();
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, first.get());
    EXPECT_LT(next->transform().localScale().x, 0.3f);  // out-back from 0.1 after a frame
    EXPECT_NEAR(next->transform().position().x, 0, 1e-3);
    EXPECT_FALSE(next->activated());
    scene->RunSeconds(0.1f);
    EXPECT_FALSE(first);  // the exploded bomb went 2.1 s after its explosion
    scene->RunSeconds(0.5f);
    EXPECT_NEAR(next->transform().localScale().x, 1, 1e-4);
    EXPECT_EQ(next->bombSpawner(), spawner);
}

// A real racer walking into a standing bomb kicks it: the contact arms it.
TEST_F(Bombs, RacerRunningIntoTheBombArmsAndPushesIt) {
    Build();
    Bomb* bomb = spawner->currentBomb();
    Vector3 start = bomb->transform().position();
    TeamPlayer* r = AddRacer(Team::Red, {start.x, 0, start.z - 3});
    // Steps of 0.1 m for at most 60 frames cover 6 m, twice the starting distance, so the racer is
    // sure to reach where the bomb stood.
    for (int i = 0; i < 60 && !bomb->activated(); ++i) {
        MoveTo(r, r->transform().position() + Vector3{0, 0, 0.1f});
        Step();
    }
    EXPECT_TRUE(bomb->activated());
    // Half a second is well short of the three-second countdown, so the bomb is still there to be
    // measured.
    scene->RunSeconds(0.5f);
    EXPECT_GT(bomb->transform().position().z, start.z + 0.5f);
}

class BombRace : public ::testing::TestWithParam<int> {};

// Bombs stand on the shipped levels 3 to 5, and racers set them off in a race.
TEST_P(BombRace, AutopilotRaceSetsBombsOff) {
    // Whether a given race kicks a bomb near carried planks depends on the seed: a few
    // seeds in a row must show it.
    int explosions = 0, lost = 0;
    // Runs at most four races, seeds 7 to 10. The totals carry over, so the explosion and the lost
    // planks may come from different seeds.
    for (std::uint64_t seed = 7; seed < 11 && (explosions == 0 || lost == 0); ++seed) {
        enginetest::LogCapture quiet;
        enginetest::RaceRun run = enginetest::RunAutopilotRace(GetParam(), seed, true);
        ASSERT_EQ(run.exitCode, 0);
        for (const nlohmann::json& j : run.trace) {
            if (j["type"] != "bomb") continue;
            explosions += j["event"] == "explode";
            if (j["event"] == "blast") lost += j["planksLost"].get<int>();
        }
    }
    EXPECT_GT(explosions, 0);
    EXPECT_GT(lost, 0);
}

// Names the cases Level3 to Level5 instead of by their index, so a failure shows its level.
INSTANTIATE_TEST_SUITE_P(ShippedBombLevels, BombRace, ::testing::Values(3, 4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
