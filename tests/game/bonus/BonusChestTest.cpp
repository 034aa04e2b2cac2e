/*
 * Follows bonus chests through an arena of three zones: where they land, when they vanish, what
 * opens them, what they spill and how an indicator points at them. Build instantiates the manager
 * and pins its random wait to one value; after Begin the manager brings out chests, which tests
 * reach through currentChest. The fixture counts the appear and disappear events from Build until
 * TearDown, and tests compare those counts as time runs. Where a test needs a chest gone early, it
 * starts the chest's own Disappear routine.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/bonus/BonusChest.h"
#include "game/bonus/BonusElementManager.h"
#include "game/bonus/BonusIndicator.h"
#include "support/ArenaFixture.h"

using namespace game;
using engine::Vector3;

namespace {

class BonusChests : public gametest::ArenaFixture {
protected:
    BonusElementManager* manager = nullptr;
    int appeared = 0, disappeared = 0;
    engine::ListenerId a = 0, d = 0;

    void TearDown() override {
        // The events are static and outlive the fixture, while the listeners capture this, so they
        // must be removed before the fixture goes.
        BonusChest::OnChestAppear().Remove(a);
        BonusChest::OnChestDisappear().Remove(d);
        ArenaFixture::TearDown();
    }
    /// Three zones on one floor, and the real manager template with a fixed wait.
    void Build(float wait) {
        // Spans z from -20 to 60, which covers all three zones (-10 to 50) with 10 m to spare at
        // each end.
        AddFloor({0, -0.5f, 20}, {40, 1, 80});
        AddZone(1, {0, 0, 0}, {20, 4, 20});
        AddZone(2, {0, 0, 20}, {20, 4, 20});
        AddZone(3, {0, 0, 40}, {20, 4, 20}, true);
        engine::SceneObject* proto = resources->LoadTemplate("Bonus/BonusManager");
        ASSERT_NE(proto, nullptr);
        manager = scene->Instantiate(*proto, &map->transform())->GetComponent<BonusElementManager>();
        // Equal bounds leave one possible wait, so tests can tell when a chest is due.
        manager->_minSpawnChestDelay = manager->_maxSpawnChestDelay = wait;
        a = BonusChest::OnChestAppear().Add([this] { ++appeared; });
        d = BonusChest::OnChestDisappear().Add([this] { ++disappeared; });
    }
};

TEST_F(BonusChests, ChestsNeverLandInTheLastZoneOfTheList) {
    Build(0.5f);
    Begin(Game::States::Playing);
    std::set<int> zones;
    // Forty rounds make a miss by luck negligible: if three zones were drawn evenly, the third
    // would stay out with a chance of (2/3)^40, about one in ten million.
    for (int i = 0; i < 40; ++i) {
        scene->RunSeconds(0.6f);
        BonusChest* chest = manager->currentChest();
        ASSERT_NE(chest, nullptr) << i;
        ASSERT_TRUE(chest->currentZone);
        zones.insert(chest->currentZone->zoneNumber);
        chest->StartRoutine(chest->Disappear(0));
        // Long enough for the manager to let go of the chest, yet shorter than the 0.5 s wait, so
        // no successor is there.
        scene->RunSeconds(0.1f);
        EXPECT_EQ(manager->currentChest(), nullptr);
    }
    EXPECT_EQ(zones, (std::set<int>{1, 2}));
}

TEST_F(BonusChests, AnUnopenedChestVanishesAfterItsLifetimeInRealTime) {
    Build(1);
    Begin(Game::States::Playing);
    scene->RunSeconds(1.05f);
    ASSERT_EQ(appeared, 1);
    BonusChest* chest = manager->currentChest();
    ASSERT_NE(chest, nullptr);
    EXPECT_FLOAT_EQ(chest->_lifeTimeInSeconds, 30);
    engine::Ref<BonusChest> ref(chest);
    scene->time().setTimeScale(0.25f);  // game time crawls; the lifetime does not care
    // RunSeconds is counted in real time here: the chest is about 0.05 s old, so this brings it to
    // 29.85 s and the 0.4 s below to 30.25 s, either side of its lifetime.
    scene->RunSeconds(29.8f);
    EXPECT_EQ(disappeared, 0);
    // Only about 7.5 s of game time have passed, so a bar falling evenly from 1 over 30 s stands
    // near 0.75; in real time it would be almost empty.
    EXPECT_GT(chest->sliderValue(), 0.7f);  // the bar runs in game time
    scene->RunSeconds(0.4f);
    EXPECT_EQ(disappeared, 1);
    EXPECT_EQ(manager->currentChest(), nullptr);
    scene->time().setTimeScale(1);
    // At most about 0.85 s since the chest went, still short of the 1 s wait; the next 0.6 s
    // passes it.
    scene->RunSeconds(0.6f);
    EXPECT_FALSE(ref);  // shrunk away
    EXPECT_EQ(appeared, 1);
    scene->RunSeconds(0.6f);
    EXPECT_EQ(appeared, 2);  // the next one came one wait after the last went
}

TEST_F(BonusChests, AnOpenedChestSpillsTheOpenersPlanksFromOneSecondEveryFifthOfASecond) {
    Build(0.1f);
    Begin(Game::States::Playing);
    TeamPlayer* opener = AddRacer(Team::Green, {-8, 0, -8});
    scene->RunSeconds(0.2f);
    BonusChest* chest = manager->currentChest();
    ASSERT_NE(chest, nullptr);
    // The upper bound is exclusive, so 3 is the only number that can be drawn.
    chest->_minPlankNumberInclusive = 3;
    chest->_maxPlankNumberExclusive = 4;
    std::vector<std::pair<float, Team>> spilled;
    // This static event's listener refers to locals of the test, so nothing that can return early,
    // such as an ASSERT, may stand between here and its Remove.
    auto id = BridgePlank::OnSpawned().Add([&](BridgePlank* p, int) { spilled.push_back({scene->time().time(), p->team()}); });
    float opened = scene->time().time();
    chest->OpenChest(*opener);
    EXPECT_TRUE(chest->isOpen());
    EXPECT_FALSE(chest->_lifeBar->object().activeSelf());
    scene->RunSeconds(0.95f);
    EXPECT_TRUE(spilled.empty());
    EXPECT_EQ(disappeared, 0);
    // Now 1.75 s after opening: planks are due at 1.0, 1.2 and 1.4 s, which leaves time for the
    // chest to go.
    scene->RunSeconds(0.8f);
    BridgePlank::OnSpawned().Remove(id);
    ASSERT_EQ(spilled.size(), 3u);
    for (std::size_t i = 0; i < spilled.size(); ++i) {
        EXPECT_NEAR(spilled[i].first - opened, 1.0f + 0.2f * static_cast<float>(i), 0.05f) << i;
        EXPECT_EQ(spilled[i].second, Team::Green);
    }
    EXPECT_EQ(disappeared, 1);  // the chest goes once it is empty, not when opened
    int inZone = 0;
    // Entries can be null, so each is tested before its team is read; a match adds 1.
    for (auto& p : chest->currentZone->planks) inZone += p && p->team() == Team::Green;
    EXPECT_EQ(inZone, 3);
}

TEST_F(BonusChests, OnlyASolidColliderOfARacerOpensAChest) {
    Build(0.1f);
    Begin(Game::States::Playing);
    scene->RunSeconds(0.2f);
    BonusChest* chest = manager->currentChest();
    ASSERT_NE(chest, nullptr);
    Vector3 at = chest->transform().position();
    engine::SceneObject* trigger = scene->CreateObject("Trigger", &map->transform());
    trigger->transform().setPosition(at);
    trigger->AddComponent<engine::BoxCollider>()->setIsTrigger(true);
    engine::SceneObject* crate = scene->CreateObject("Crate", &map->transform());
    crate->transform().setPosition(at + Vector3{0, 0.5f, 0});
    // Kinematic, so neither gravity nor contacts move the crate off the chest.
    crate->AddComponent<engine::Rigidbody>()->setIsKinematic(true);
    crate->AddComponent<engine::BoxCollider>();
    scene->RunSeconds(0.2f);
    EXPECT_FALSE(chest->isOpen());
    AddRacer(Team::Red, at);
    scene->RunSeconds(0.1f);
    EXPECT_TRUE(chest->isOpen());
}

TEST_F(BonusChests, TheIndicatorShowsWhileAChestExistsAndFacesIt) {
    Build(0.5f);
    Begin(Game::States::Playing);
    engine::SceneObject* proto = resources->LoadTemplate("Bonus/ChestIndicator");
    ASSERT_NE(proto, nullptr);
    // Out of a canvas it turns in the world, about the vertical axis.
    engine::SceneObject* o = scene->CreateObject("Indicator", &map->transform());
    auto* indicator = o->AddComponent<BonusIndicator>();
    scene->CreateObject("Pointer", &o->transform())->SetActive(false);
    auto* screenIndicator = scene->Instantiate(*proto)->GetComponent<BonusIndicator>();
    ASSERT_NE(screenIndicator, nullptr);
    // Two frames are far less than the 0.5 s wait, so no chest exists yet.
    Step(2);
    EXPECT_FALSE(indicator->_isActive());
    EXPECT_FALSE(screenIndicator->_isActive());
    scene->RunSeconds(0.6f);
    BonusChest* chest = manager->currentChest();
    ASSERT_NE(chest, nullptr);
    EXPECT_TRUE(indicator->_isActive());
    EXPECT_TRUE(screenIndicator->_isActive());
    Step(1);
    Vector3 to = chest->transform().position() - o->transform().position();
    // The indicator turns about the vertical axis only, so the height difference is dropped before
    // directions are compared.
    to.y = 0;
    // A dot product above 0.999 means within about 2.6 degrees.
    EXPECT_GT(Vector3::Dot(o->transform().forward(), to.normalized()), 0.999f);
    EXPECT_NEAR(o->transform().forward().y, 0, 1e-5f);
    chest->StartRoutine(chest->Disappear(0));
    Step(2);
    EXPECT_FALSE(indicator->_isActive());
}

}  // namespace
