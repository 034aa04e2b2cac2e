/*
 * Exercises bridges, zones, water and team barriers with racers placed by MoveTo or driven by
 * physics. Entering a bridge's trigger lays a plank from the racer's stack, which shortens the
 * unbuilt lane and finally switches trigger, lane and gate off. Entering a zone sets the racer's
 * current zone and its team's bridges there, while the win zone decides the race instead. These
 * are contacts, so a test steps the scene after a move and has to leave a trigger before entering
 * it again. The last tests cover listeners and zones when the map is torn down or replaced.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/arena/BridgeGate.h"
#include "game/control/CamTPS.h"
#include "support/ArenaFixture.h"
#include "support/TraceCapture.h"

using namespace game;
using engine::Vector3;

namespace {

class BridgesAndZones : public gametest::ArenaFixture {
protected:
    /// The real bridge template, of `team`, `length` slots, at `at` pointing +z.
    Bridge* AddBridge(Team team, int length, Vector3 at, engine::Transform* parent = nullptr) {
        auto* proto = resources->Load<Bridge>("Arena/Bridge");
        EXPECT_NE(proto, nullptr);
        engine::SceneObject* holder = scene->CreateObject("Holder", parent ? parent : &map->transform());
        // The copy is made under an inactive parent so that length and team are set before the
        // bridge becomes active; its slots, trigger and barrier layer depend on them.
        holder->SetActive(false);
        Bridge* b = scene->Instantiate(*proto, at, engine::Quaternion::identity(), &holder->transform());
        b->_length = length;
        b->_teamSetter->_team = team;
        holder->SetActive(true);
        return b;
    }
    void GivePlanks(TeamPlayer* racer, int n) {
        // Picked up by a direct call, so no contact or frame is needed and the stack is full on
        // return.
        for (int i = 0; i < n; ++i) AddPlank(racer->team(), racer->transform().position())->Pickup(*racer);
    }
};

TEST_F(BridgesAndZones, ABridgeOfThreeFillsSlotByContactAndSwitchesOff) {
    Begin();
    Bridge* bridge = AddBridge(Team::Red, 3, {0, 0, 0});
    engine::Transform* trig = bridge->_collider.get();
    // A slot is 2.5 m deep, so three of them put the far end at z 7.5.
    EXPECT_NEAR(trig->localPosition().z, 7.5f, 1e-5f);
    EXPECT_NEAR(trig->localScale().z, 5.0f, 1e-5f);
    EXPECT_EQ(bridge->_teamBarrier->layer(), resources->layers().NameToLayer("TeamRed"));

    TeamPlayer* racer = AddRacer(Team::Red, {0, 0, -6}, true);
    GivePlanks(racer, 5);
    Step(2);
    std::vector<engine::Ref<BridgePlank>> laid;
    // The see-through lane shows the unbuilt slots: from the last laid plank to the far end.
    auto* lane = bridge->transform().Find("Lane")->object().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(lane, nullptr);
    // The near edge moves on by 2.5 m a plank while the far edge stays: after one plank the lane
    // runs from 2.5 to 7.5, with its centre at 5.
    auto expectLane = [&](int laidCount) {
        const float z = lane->transform().localPosition().z, half = lane->size.z / 2;
        EXPECT_NEAR(z - half, 2.5f * laidCount, 1e-4f) << laidCount << " laid";
        EXPECT_NEAR(z + half, 7.5f, 1e-4f) << laidCount << " laid";
    };
    expectLane(0);
    // Its far end is closed by a gate that shows until the bridge is full.
    auto* gate = bridge->object().GetComponentInChildren<BridgeGate>();
    ASSERT_NE(gate, nullptr);
    EXPECT_NEAR(gate->transform().localPosition().z, 7.5f - gate->_inset, 1e-4f);
    EXPECT_TRUE(gate->_look->activeInHierarchy());
    // Each walk forward into the unbuilt part is one new contact, one plank.
    const float stops[] = {-1.5f, 1.0f, 3.5f};
    // The stops lie 2.5 m apart, one slot each, so every move brings the racer up against the
    // shortened trigger anew.
    for (float z : stops) {
        // Noted before the move, because laying takes the top plank off the stack.
        BridgePlank* top = racer->stack->GetLastPlank();
        MoveTo(racer, {0, 0, z});
        Step(10);  // standing still in the trigger lays nothing more
        laid.emplace_back(top);
        // Not checked after the third plank, when the lane is switched off rather than shrunk to
        // nothing.
        if (laid.size() < 3) expectLane(static_cast<int>(laid.size()));
    }
    EXPECT_FALSE(lane->enabled());  // a full bridge has no lane left
    EXPECT_FALSE(gate->_look->activeSelf());  // nor a gate
    EXPECT_TRUE(bridge->IsFull());
    EXPECT_EQ(racer->stack->Count(), 2);
    EXPECT_NEAR(trig->localScale().z, 1.25f, 1e-5f);
    EXPECT_FALSE(trig->object().activeSelf());
    // Gives the planks time to come to rest in their slots before their positions are compared.
    scene->RunSeconds(0.3f);
    // Slot centres, (i + 0.5) * 2.5, in the bridge's own space; the planks have become its
    // children by then.
    const float expectedZ[] = {1.25f, 3.75f, 6.25f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(laid[i]);
        EXPECT_EQ(&laid[i]->transform().parent()->object(), &bridge->object());
        EXPECT_NEAR(laid[i]->transform().localPosition().z, expectedZ[i], 1e-4f);
        EXPECT_EQ(laid[i]->transform().GetChild(0)->object().layer(), 0);  // now floor
    }
}

/// Steers a racer's physics body straight along +z, as the AI's steering does.
class RunAlongZ : public engine::Component {
public:
    float speed = 6;
    void FixedUpdate() override {
        auto* rb = GetComponent<engine::Rigidbody>();
        Vector3 v = rb->velocity();
        // Adds just the difference to the wanted velocity, so drag and knocks are made up for in
        // each physics step. The vertical part cancels out and gravity keeps working: from {1, -2,
        // 4} it adds {-1, 0, 2} and gives {0, -2, 6}.
        rb->AddForce(Vector3{0, v.y, speed} - v, engine::ForceMode::VelocityChange);
    }
};

// Planks thrown off a racer (by a bomb or the water) fall as dynamic bodies; once picked
// up again and laid, they must carry a racer's body like any other bridge.
TEST_F(BridgesAndZones, ARacerBodyCrossesABridgeOfOnceThrownPlanksAtDeckHeight) {
    // This floor ends at z 0 and the next begins at z 7.5, so over the three slots the laid planks
    // alone can carry the runner.
    AddFloor({0, -0.5f, -8}, {20, 1, 16});
    AddFloor({0, -0.5f, 12.5f}, {20, 1, 10});
    Begin();
    Bridge* bridge = AddBridge(Team::Red, 3, {0, 0, 0});
    TeamPlayer* builder = AddRacer(Team::Red, {0, 0, -8});
    GivePlanks(builder, 3);
    std::vector<engine::Ref<BridgePlank>> planks;
    // References are taken while the planks are still on the stack, since ejecting them empties
    // it.
    for (int i = 0; i < 3; ++i) planks.emplace_back(builder->stack->planks()[static_cast<std::size_t>(i)].get());
    Step(2);
    builder->stack->EjectAllPlanks();
    // Long enough for the planks to have been thrown and to fall as loose bodies before they are
    // picked up again.
    scene->RunSeconds(2.5f);
    for (auto& p : planks) {
        ASSERT_TRUE(p);
        p->Pickup(*builder);
    }
    for (float z : {-1.5f, 1.0f, 3.5f}) {
        MoveTo(builder, {0, 0, z});
        Step(10);
    }
    scene->RunSeconds(0.3f);
    ASSERT_TRUE(bridge->IsFull());
    // The builder stands on the bridge and would be in the runner's way.
    scene->Destroy(&builder->object());

    engine::SceneObject* r = scene->CreateObject("Runner");
    r->transform().setPosition({0.6f, 0.05f, -4});
    // The bridge's barrier lets the Red team through, so the runner needs a Red racer's layer.
    r->setLayer(resources->layers().NameToLayer("RacerRed"));
    auto* rb = r->AddComponent<engine::Rigidbody>();
    rb->setDrag(2);
    rb->setConstraints(engine::kFreezeRotation);
    auto* cap = r->AddComponent<engine::CapsuleCollider>();
    cap->setRadius(0.4f);
    cap->setHeight(1.8f);
    // Half the height of 1.8, which puts the capsule's foot at the object's origin; position().y
    // can then be compared with the deck directly.
    cap->setCenter({0, 0.9f, 0});
    r->AddComponent<RunAlongZ>();
    float lowest = 10;
    // The time limit ends the loop for a runner that falls or gets stuck, and the z check after it
    // then fails.
    while (r->transform().position().z < 9 && scene->time().time() < 30) {
        Step();
        Vector3 at = r->transform().position();
        // Measured on the deck alone, away from both floors. A runner that never got this far
        // would leave lowest at 10, so the check on z is needed as well.
        if (at.z > 0.5f && at.z < 7) lowest = std::min(lowest, at.y);
    }
    EXPECT_GT(r->transform().position().z, 9);
    EXPECT_GT(lowest, 0.15f);  // the deck's top is at 0.21
}

TEST_F(BridgesAndZones, WrongTeamOrEmptyHandsLayNothingAndAiGetsNoClearSound) {
    enginetest::TraceCapture trace;
    Begin();
    Bridge* blue = AddBridge(Team::Blue, 1, {0, 0, 0});
    TeamPlayer* red = AddRacer(Team::Red, {0, 0, -6});
    GivePlanks(red, 2);
    Step();
    // Touches the Blue bridge with two Red planks: the stack must stay at 2 and the bridge at 0.
    MoveTo(red, {0, 0, 0});
    Step(3);
    EXPECT_EQ(red->stack->Count(), 2);
    EXPECT_EQ(blue->plankCount(), 0);

    TeamPlayer* ai = AddRacer(Team::Blue, {10, 0, -6});
    GivePlanks(ai, 1);
    Step();
    MoveTo(ai, {0, 0, 0.5f});
    Step(3);
    EXPECT_TRUE(blue->IsFull());
    for (auto& s : trace.Lines("sound")) EXPECT_NE(s["name"], "BridgeClear");
    // One plank was laid in the whole test, so a second line would mean that the Red racer's
    // contact was counted too.
    EXPECT_EQ(trace.Lines("bridge").size(), 1u);
}

TEST_F(BridgesAndZones, EnteringZonesSetsTheCurrentZoneOnce) {
    MapZone* z1 = AddZone(1, {0, 0, 0}, {20, 4, 20});
    MapZone* z2 = AddZone(2, {0, 0, 30}, {20, 4, 20});
    // Made a child of zone 1, which is how it comes to be among the racer's currentBridges there.
    AddBridge(Team::Red, 1, {0, 0, 10}, &z1->transform());
    Begin();
    TeamPlayer* racer = AddRacer(Team::Red, {0, 0, 0});
    Step(2);
    EXPECT_EQ(racer->currentMapZone(), z1);  // first frame: zone 1
    ASSERT_EQ(racer->currentBridges.size(), 1u);
    int changes = 0;
    // Added after zone 1 was entered, so that first change is not counted. The step from z 30 to z
    // 32 stays inside zone 2 and must not count either.
    racer->onChangeMapZone.Add([&] { ++changes; });
    MoveTo(racer, {0, 0, 30});  // over the (full) bridge into zone 2
    Step(2);
    MoveTo(racer, {0, 0, 32});
    Step(2);
    EXPECT_EQ(racer->currentMapZone(), z2);
    EXPECT_TRUE(racer->currentBridges.empty());
    EXPECT_EQ(changes, 1);
    MoveTo(racer, {0, 0, 0});  // walking back counts again
    Step(2);
    EXPECT_EQ(racer->currentMapZone(), z1);
    // Zone 1 has a single Red bridge and nothing was laid on it, so the random pick has one
    // possible result.
    EXPECT_EQ(racer->GetRandomUncompletedBridge(), racer->currentBridges[0].get());
}

TEST_F(BridgesAndZones, FirstArrivalInTheWinZoneDecidesTheRace) {
    AddZone(1, {0, 0, 0}, {20, 4, 20});
    AddZone(2, {0, 0, 40}, {20, 4, 20}, true);
    engine::SceneObject* rig = scene->CreateObject("Rig");
    auto* cam = rig->AddComponent<CamTPS>();
    Begin();
    TeamPlayer* user = AddRacer(Team::Red, {0, 0, 0}, true);
    TeamPlayer* ai = AddRacer(Team::Blue, {5, 0, 0});
    Step(2);
    MoveTo(ai, {5, 0, 40});
    Step(2);
    EXPECT_EQ(gameC->state(), Game::States::Lose);
    // The camera is turned to the racer who won, even when that is not the user.
    EXPECT_EQ(cam->winTarget(), &ai->transform());
    EXPECT_NE(ai->currentMapZone()->zoneNumber, 2);  // the win zone is never a current zone
    MoveTo(user, {0, 0, 40});
    Step(2);
    EXPECT_EQ(gameC->state(), Game::States::Lose);  // later arrivals change nothing

    // The race is reopened by hand. The user is still in the win zone, so it is moved out and back
    // in to make a new arrival.
    gameC->setState(Game::States::Playing);
    MoveTo(user, {0, 0, 0});
    Step(2);
    MoveTo(user, {0, 0, 40});
    Step(2);
    EXPECT_EQ(gameC->state(), Game::States::Win);
}

TEST_F(BridgesAndZones, WaterThrowsThePlanksAndRespawnsInTheZone) {
    MapZone* z1 = AddZone(1, {0, 0, 0}, {10, 4, 30});
    auto* waterProto = resources->LoadTemplate("Arena/Water");
    ASSERT_NE(waterProto, nullptr);
    // Far outside zone 1, whose z runs from -15 to 15, so a racer found near the centre later can
    // only have been respawned.
    scene->Instantiate(*waterProto, Vector3{0, -3, 100}, engine::Quaternion::identity(), &map->transform());
    Begin();
    TeamPlayer* racer = AddRacer(Team::Red, {0, 0, 0});
    GivePlanks(racer, 6);
    Step(2);
    EXPECT_EQ(racer->currentMapZone(), z1);
    MoveTo(racer, {0, -3.5f, 100});  // into the water
    Step(2);
    EXPECT_TRUE(racer->stack->isEmpty());
    // Counts direct children of the map: the six thrown planks must hang there and no longer on
    // the racer.
    EXPECT_EQ(std::count_if(map->object().transform().children().begin(), map->object().transform().children().end(),
                            [](engine::Transform* t) { return t->object().GetComponent<BridgePlank>() != nullptr; }),
              6);
    // The two checks bracket the respawn: at about 1.9 s the racer is still down in the water, 0.2
    // s later it is back in the zone.
    scene->RunSeconds(1.9f);
    EXPECT_LT(racer->transform().position().y, -3.0f);
    scene->RunSeconds(0.2f);
    Vector3 p = racer->transform().position();
    // The zone is 10 by 30, so the smaller side gives 5 on both axes, although z would have room
    // up to 15.
    EXPECT_LE(std::abs(p.x), 5.0f);
    EXPECT_LE(std::abs(p.z), 5.0f);  // within min(width, depth) / 2 of the centre
    Vector3 e = racer->transform().eulerAngles();
    EXPECT_NEAR(e.y, 180.0f, 1e-3f);
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
}

TEST_F(BridgesAndZones, ARebuiltMapLeavesNoListener) {
    std::size_t before = BridgePlank::OnSpawned().count();
    AddZone(1, {0, 0, 0}, {10, 4, 10});
    AddZone(2, {0, 0, 20}, {10, 4, 10});
    Begin();
    TeamPlayer* racer = AddRacer(Team::Red, {0, 0, 0});
    Step(2);
    // Each of the two zones listens for spawned planks, hence 2 more than before the map was
    // built.
    EXPECT_EQ(BridgePlank::OnSpawned().count(), before + 2);
    // Taken with the racer alive. After map and racer are gone it must be lower by exactly the
    // racer's own listener.
    std::size_t gameListeners = gameC->onStateChange().count();
    scene->Destroy(&map->object());
    // Destroyed objects stay until the end of the frame, so a step has to pass before the counts
    // are read.
    Step();
    EXPECT_EQ(BridgePlank::OnSpawned().count(), before);
    EXPECT_EQ(racer->currentMapZone(), nullptr);  // the old zone reads as none
    scene->Destroy(&racer->object());
    Step();
    EXPECT_EQ(gameC->onStateChange().count(), gameListeners - 1);
}

}  // namespace

#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterMotor.h"

namespace {

/// Walks straight ahead along +z.
class WalkForward : public engine::ICharacterController {
public:
    // Overwrites whatever velocity comes in, so the walker moves at a steady 5 m/s and just a
    // collision can hold it back.
    void UpdateVelocity(engine::Vector3& v, float) override { v = {0, 0, 5}; }
};

class Barriers : public gametest::ArenaFixture {};

// A bridge's barrier lets its own team through and stops the other teams.
TEST_F(Barriers, OwnTeamPassesOtherTeamsAreStopped) {
    AddFloor({0, -0.5f, 5}, {20, 1, 30});
    Begin();
    auto* proto = resources->Load<Bridge>("Arena/Bridge");
    ASSERT_NE(proto, nullptr);
    Bridge* bridge = scene->Instantiate(*proto, Vector3{0, 0, 0}, engine::Quaternion::identity(), &map->transform());
    bridge->_collider->object().SetActive(false);  // only the barrier matters here
    WalkForward walk;
    // Team decides the racer's layer, and that is what the barrier tells apart. The walker keeps
    // no state, so both racers can share it.
    auto racerAt = [&](Team team, float x) {
        TeamPlayer* r = AddRacer(team, {x, 0.05f, -4});
        auto* motor = r->object().AddComponent<engine::KinematicCharacterMotor>();
        motor->setController(&walk);
        return r;
    };
    TeamPlayer* red = racerAt(Team::Red, 0);
    EXPECT_EQ(red->object().layer(), resources->layers().NameToLayer("RacerRed"));
    scene->RunSeconds(2.0f);
    // Unhindered, 2 s at 5 m/s lead from z -4 to about z 6; passing z 2 shows that the barrier at
    // the bridge did not hold the racer.
    EXPECT_GT(red->transform().position().z, 2.0f);
    // Removed so that the Blue racer meets the barrier and not the other racer.
    scene->Destroy(&red->object());
    Step();
    TeamPlayer* blue = racerAt(Team::Blue, 0);
    scene->RunSeconds(2.0f);
    // It started at z -4 with the same walk, so stopping short of z -0.3 is the barrier's doing.
    EXPECT_LT(blue->transform().position().z, -0.3f);
}

}  // namespace

namespace {

class ZoneRebuild : public gametest::ArenaFixture {};

// The new map's zone 1 becomes current at once, even while the old map (with its own
// zone 1) is still there until the end of the frame.
TEST_F(ZoneRebuild, ANewZoneOneTakesOverFromTheOldMapsZoneOne) {
    game::MapZone* oldZone = AddZone(1, {0, 0, 0}, {20, 4, 20});
    Begin();
    game::TeamPlayer* racer = AddRacer(game::Team::Red, {0, 0, 0});
    Step(2);
    ASSERT_EQ(racer->currentMapZone(), oldZone);
    // Takes effect at the end of the frame, so the old zone 1 still exists while the new map is
    // put together.
    scene->Destroy(&map->object());
    engine::SceneObject* m2 = scene->CreateObject("Map2", &gameC->transform());
    // Held inactive until the trigger, the zone number and the Map component are in place, so the
    // zone comes to life as a complete zone 1.
    m2->SetActive(false);
    engine::SceneObject* z = scene->CreateObject("Zone1", &m2->transform());
    auto* box = z->AddComponent<engine::BoxCollider>();
    box->setIsTrigger(true);
    box->setSize({20, 4, 20});
    auto* newZone = z->AddComponent<game::MapZone>();
    newZone->zoneNumber = 1;
    m2->AddComponent<game::Map>();
    m2->SetActive(true);
    scene->Frame(1.0f / 60);  // the new trigger meets the racer in this frame's physics step
    Step(2);
    EXPECT_EQ(racer->currentMapZone(), newZone);
}

}  // namespace
