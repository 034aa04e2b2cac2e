/*
 * Runs the shipped skills on racers in a small arena and checks what they do to planks, stacks,
 * motors and bodies. A typical test begins the scene, places racers and planks, equips a skill
 * through the fixture, which backdates its cooldown and runs one frame, then starts it and steps
 * until the effect shows. Results are read from the recording controller, from the components
 * themselves or from captured trace lines. Captures are opened after the setup, so carrying planks
 * into place does not count towards the expected lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "SkillArena.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "game/arena/PlankGenerator.h"
#include "game/arena/TeamSetter.h"
#include "game/skills/Boomrang.h"
#include "game/skills/SO_Skill.h"
#include "game/skills/Skill_Boomrang.h"
#include "game/skills/Skill_BuildGenerator.h"
#include "game/skills/Skill_Convert.h"
#include "game/skills/Skill_Dash.h"
#include "game/skills/Skill_Duplicate.h"
#include "game/skills/Skill_Jump.h"
#include "game/skills/Skill_Magnet.h"
#include "game/skills/Skill_PushPull.h"
#include "game/arena/MapZone.h"
#include "support/TraceCapture.h"

using namespace game;
using engine::Quaternion;
using engine::Vector3;
using skilltest::SkillArena;

namespace {

// Height is left out, so a plank that hops or settles on the way does not change the result.
float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(SkillArena, EveryShippedSkillTemplateIsItsOwnSkillClass) {
    const std::pair<SkillID, std::string> kinds[] = {
        {SkillID::Dash, "Skill_Dash"},           {SkillID::Jump, "Skill_Jump"},
        {SkillID::Magnet, "Skill_Magnet"},       {SkillID::PushPull, "Skill_PushPull"},
        {SkillID::Convert, "Skill_Convert"},     {SkillID::Duplicate, "Skill_Duplicate"},
        {SkillID::BuildGenerator, "Skill_BuildGenerator"}, {SkillID::FireballBoomrang, "Skill_Boomrang"},
    };
    for (const auto& [id, type] : kinds) {
        // Null checks come before each use because a later check dereferences the result; the type
        // name is streamed so that a failure tells which entry of the table broke.
        SO_Skill* so = ManagerSkillData::GetSkillSO(id);
        ASSERT_NE(so, nullptr) << type;
        Skill* proto = so->SkillTemplate(resources.get());
        ASSERT_NE(proto, nullptr) << type;
        EXPECT_EQ(proto->typeName(), type);
        EXPECT_FALSE(proto->sound.empty()) << type;
        // A skill holds only the bare name of its sound; folder and extension are added here, so a
        // name without a matching file fails.
        EXPECT_TRUE(resources->Exists("Sounds/Effects/" + proto->sound, ".wav")) << proto->sound;
    }
    // These two skills carry a second template of their own, for the building and the projectile,
    // which the loop above does not look at.
    auto* gen = dynamic_cast<Skill_BuildGenerator*>(ManagerSkillData::GetSkillSO(SkillID::BuildGenerator)->SkillTemplate(resources.get()));
    ASSERT_TRUE(gen && gen->_buildingTemplate);
    EXPECT_NE(gen->_buildingTemplate->GetComponent<TeamSetter>(), nullptr);
    auto* boom = dynamic_cast<Skill_Boomrang*>(ManagerSkillData::GetSkillSO(SkillID::FireballBoomrang)->SkillTemplate(resources.get()));
    ASSERT_TRUE(boom && boom->boomrangTemplate);
    // Checked last so that it covers everything loaded above.
    for (auto& l : log.lines) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST_F(SkillArena, DashRunsAheadThenRestoresSteeringInTheFrameItsTimerCompletes) {
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Red, {0, 0, 0});
    auto* dash = Equip<Skill_Dash>(racer, SkillID::Dash);
    ASSERT_NE(dash, nullptr);
    EXPECT_FLOAT_EQ(dash->speed, 20);
    // Read from the shipped asset, so retuning the dash does not break the timing checks below.
    const float duration = dash->_durationTimer.duration;
    auto* rec = Recorder(racer);
    auto* motor = racer->object().GetComponent<engine::KinematicCharacterMotor>();
    enginetest::TraceCapture trace;
    const float started = scene->time().time();
    ASSERT_TRUE(dash->TryStart());
    EXPECT_FALSE(rec->inputEnabled);
    Step();
    EXPECT_GT(Vector3::Dot(rec->oneFrame, Vector3::forward()), 0) << "forward × speed every physics step";
    rec->setCanMove(false);  // the racer died
    // The recorder adds up the velocities it is given, so it is cleared first; exact zero after
    // three frames then shows that no push was asked for.
    rec->oneFrame = Vector3::zero();
    Step(3);
    EXPECT_EQ(rec->oneFrame, Vector3::zero()) << "a racer that may not move is not pushed on";
    rec->setCanMove(true);
    // Plants a leftover velocity on the motor, so the zero read after the loop shows that the end
    // of the dash cleared it.
    motor->setBaseVelocity({3, 0, 3});
    // Frame by frame until the timer completes: steering comes back in that very frame.
    int frames = 1;
    // The state is checked before each step, so steering may come back only in the step that
    // completes the timer. The limit of 70 keeps a timer that never completes from hanging the
    // test.
    while (!dash->_durationTimer.IsComplete() && frames < 70) {
        ASSERT_FALSE(rec->inputEnabled) << frames;
        ASSERT_TRUE(dash->IsRunning()) << frames;
        Step();
        ++frames;
    }
    // A timer can only complete on a frame boundary, so the measured time may run past the
    // duration by up to one frame of 1/60 s. One and a half frames, 0.025 s, leave room for
    // rounding.
    EXPECT_NEAR(scene->time().time() - started, duration, 1.5f / 60);
    EXPECT_TRUE(dash->_durationTimer.IsComplete());
    EXPECT_FALSE(dash->IsRunning());
    EXPECT_TRUE(rec->inputEnabled);
    EXPECT_EQ(motor->baseVelocity(), Vector3::zero());
    std::vector<std::string> events;
    for (auto& l : trace.Lines("skill")) {
        EXPECT_EQ(l["racer"], "RacerRed");
        EXPECT_EQ(l["team"], "Red");
        EXPECT_EQ(l["skill"], "Skill_Dash");
        events.push_back(l["event"]);
    }
    // Comparing the whole list also rules out a second stop or a refused start.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "stop"}));
}

TEST_F(SkillArena, DashTrailAppearsAfterATenthOfRealTimeAtTheStartEvenWhenTimeStands) {
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Red, {2, 0, 5});
    auto* dash = Equip<Skill_Dash>(racer, SkillID::Dash);
    // With game time frozen, only a delay counted in real time can still run out.
    scene->time().setTimeScale(0);
    ASSERT_TRUE(dash->TryStart());
    // Moves the racer away before the trail appears, so that its start and its current place can
    // be told apart.
    MoveTo(racer, {2, 0, 9});
    Step(5);  // 0.083 s of real time
    EXPECT_EQ(scene->Find("DashTrail"), nullptr);
    // Seven frames make 7/60 = 0.117 s, past the tenth of a second that five frames did not reach.
    Step(2);
    engine::SceneObject* fx = scene->Find("DashTrail");
    ASSERT_NE(fx, nullptr);
    // One unit above the start at (2, 0, 5), not near (2, 0, 9) where the racer stands by now.
    EXPECT_EQ(fx->transform().position(), (Vector3{2, 1, 5}));
    EXPECT_EQ(fx->transform().localScale(), (Vector3{1.5f, 1.5f, 1.5f}));
    // Game time stands still: the dash keeps running and steering stays off.
    EXPECT_TRUE(dash->IsRunning());
    EXPECT_FALSE(Recorder(racer)->inputEnabled);
}

// Covers three kinds of held state in turn: steering switched off, an effect object in the scene
// and an enabled motor.
TEST_F(SkillArena, UnequippingARunningSkillUndoesWhatItHolds) {
    AddFloor({0, -0.5f, 0}, {40, 1, 40});
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Red, {0, 0, 0});
    auto* sm = racer->object().GetComponent<SkillManager>();
    ASSERT_TRUE(Equip<Skill_Dash>(racer, SkillID::Dash)->TryStart());
    Step();
    sm->UnEquipSkill(0);
    // The result is read a frame later, so the test does not depend on whether the undo happens
    // inside the call or in the next frame.
    Step();
    EXPECT_TRUE(Recorder(racer)->inputEnabled) << "steering back";
    ASSERT_TRUE(Equip<Skill_Magnet>(racer, SkillID::Magnet)->TryStart());
    // The aura has to be there first, or its absence after unequipping would prove nothing.
    ASSERT_NE(scene->Find("MagnetAura"), nullptr);
    sm->UnEquipSkill(0);
    Step();
    EXPECT_EQ(scene->Find("MagnetAura"), nullptr);
    TeamPlayer* ai = AddSkilledRacer(Team::Blue, {5, 0, 5}, true);
    ASSERT_TRUE(Equip<Skill_Jump>(ai, SkillID::Jump)->TryStart());
    // Five frames in, the jump is still in flight, so unequipping interrupts it instead of
    // following a landing.
    Step(5);
    ai->object().GetComponent<SkillManager>()->UnEquipSkill(0);
    Step();
    EXPECT_FALSE(ai->object().GetComponent<engine::KinematicCharacterMotor>()->enabled())
        << "an AI racer is not left flying on its motor";
}

TEST_F(SkillArena, JumpFliesAnAIRacerOnItsMotorTakesARivalsStackAndLandsBackOnItsBody) {
    AddFloor({0, -0.5f, 0}, {40, 1, 40});
    Begin();
    TeamPlayer* jumper = AddSkilledRacer(Team::Red, {0, 0, 0}, true);
    TeamPlayer* rival = AddSkilledRacer(Team::Blue, {0, 0, 0.6f});
    rival->transform().setRotation(Quaternion::Euler(0, 180, 0));  // its stack hangs in the jumper's way
    // Layer 7 is outside the mask given to the jumper's motor below, so the rival's body, only 0.6
    // ahead, does not block the flight.
    rival->object().setLayer(7);
    jumper->object().GetComponent<engine::KinematicCharacterMotor>()->setCollidableLayers(1u << 0);  // floor only
    BridgePlank* own = AddPlank(Team::Red, {5, 0, 5});
    // Carried before the theft, so this plank must stay at the bottom of the stack, at index 0,
    // with the stolen ones above it.
    Carry(jumper, own);
    BridgePlank* theirs[2] = {AddPlank(Team::Blue, {6, 0, 6}), AddPlank(Team::Blue, {7, 0, 7})};
    for (BridgePlank* p : theirs) Carry(rival, p);
    ASSERT_EQ(rival->stack->Count(), 2);
    auto* jump = Equip<Skill_Jump>(jumper, SkillID::Jump);
    ASSERT_NE(jump, nullptr);
    EXPECT_FLOAT_EQ(jump->jumpForce, 16);
    auto* motor = jumper->object().GetComponent<engine::KinematicCharacterMotor>();
    auto* body = jumper->object().GetComponent<engine::Rigidbody>();
    // Starting from a simulated body makes both changes visible: kinematic at take-off and
    // simulated again after landing.
    body->setIsKinematic(false);  // an AI racer walks on a simulated body
    enginetest::TraceCapture trace;

    ASSERT_TRUE(jump->TryStart());
    EXPECT_TRUE(motor->enabled());
    EXPECT_TRUE(body->isKinematic()) << "the body waits while the motor flies";
    EXPECT_NE(scene->Find("JumpDust"), nullptr);
    Step(10);
    EXPECT_GT(jumper->transform().position().y, 0.3f);
    // Airborne: refused even with the cooldown over.
    jump->cooldown._lastUsedTime = -1000;
    EXPECT_FALSE(jump->TryStart());

    EXPECT_EQ(rival->stack->Count(), 0);
    // One own plank plus two stolen ones; the stolen ones also change to the jumper's team.
    ASSERT_EQ(jumper->stack->Count(), 3);
    EXPECT_EQ(jumper->stack->planks()[0].get(), own);
    for (BridgePlank* p : theirs) EXPECT_EQ(p->team(), Team::Red);
    int steals = 0;
    // A bool adds as 0 or 1, so this counts the matching lines.
    for (auto& l : trace.Lines("skillPlank")) steals += l["action"] == "steal" && l["skill"] == "Skill_Jump";
    EXPECT_EQ(steals, 2);

    // The limit of 120 frames, two seconds, turns a jump that never lands into a failed check
    // instead of an endless loop.
    for (int i = 0; i < 120 && jump->IsRunning(); ++i) Step();
    EXPECT_FALSE(jump->IsRunning());
    EXPECT_FALSE(motor->enabled()) << "an AI racer is back on its steered body after landing";
    EXPECT_FALSE(body->isKinematic());
    EXPECT_NEAR(jumper->transform().position().y, 0, 0.1f);
    EXPECT_GT(jumper->transform().position().z, 2) << "it flew along its facing";
    auto events = trace.Lines("skill");
    // The order is start, the refused attempt in the air, then stop. The last event is taken from
    // the back, so further lines in between are allowed.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0]["event"], "start");
    EXPECT_EQ(events[1]["event"], "refused");
    EXPECT_EQ(events.back()["event"], "stop");
}

TEST_F(SkillArena, MagnetPullsFreePlanksOfEveryColourOnlyWhileItRuns) {
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Red, {0, 0, 0});
    TeamPlayer* carrier = AddSkilledRacer(Team::Blue, {0, 0, -2});
    BridgePlank* freeBlue = AddPlank(Team::Blue, {4, 0, 0});
    BridgePlank* freeRed = AddPlank(Team::Red, {0, 0, 4});
    BridgePlank* carried = AddPlank(Team::Blue, {9, 0, 9});
    // Puts this plank on a racer about 2 away, well inside the reach that moves free planks from
    // 4, so being carried is what keeps it from being pulled.
    Carry(carrier, carried);
    BridgePlank* laid = AddPlank(Team::Green, {-3, 0, 0});
    laid->SetAsPickable(false);  // in a bridge: taken, its solid still there
    BridgePlank* far = AddPlank(Team::Green, {0, 0, -9});
    auto* magnet = Equip<Skill_Magnet>(racer, SkillID::Magnet);
    ASSERT_NE(magnet, nullptr);
    ASSERT_TRUE(magnet->TryStart());
    ASSERT_NE(magnet->vfxInstance(), nullptr);
    // The aura hangs under the racer's own object, so it moves with the racer.
    EXPECT_EQ(&magnet->vfxInstance()->transform().parent()->object(), &racer->object());
    EXPECT_FALSE(magnet->TryStart()) << "not twice at once";
    Step(30);
    // Both free planks start 4 away, so a distance under 3.5 means that each came at least half a
    // unit closer.
    EXPECT_LT(FlatDistance(freeBlue->transform().position(), {0, 0, 0}), 3.5f);
    EXPECT_LT(FlatDistance(freeRed->transform().position(), {0, 0, 0}), 3.5f);
    // This one lies 3 away, nearer than the planks that were pulled, so its state and not its
    // distance keeps it still. The far one, at 9, is out of reach.
    EXPECT_EQ(laid->transform().position(), (Vector3{-3, 0, 0}));
    EXPECT_EQ(far->transform().position(), (Vector3{0, 0, -9}));
    EXPECT_EQ(carrier->stack->Count(), 1);
    EXPECT_TRUE(carried->IsPicked());
    // Half a second has passed already, so running the full duration again surely goes past the
    // end.
    scene->RunSeconds(magnet->_durationTimer.duration);
    EXPECT_FALSE(magnet->IsRunning());
    Step();
    EXPECT_EQ(scene->Find("MagnetAura"), nullptr);
}

TEST_F(SkillArena, PushPullActsOnceWithinItsRadiusFromThePlanksCentre) {
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Red, {0, 0, 0});
    auto* wave = Equip<Skill_PushPull>(racer, SkillID::PushPull);
    ASSERT_NE(wave, nullptr);
    // The table below depends on this value: 3.4 lies just inside the radius and 3.6 just outside.
    // If the shipped radius changes, the positions must change too.
    ASSERT_FLOAT_EQ(wave->radiusEffect, 3.5f);
    struct Case {
        Team team;
        Vector3 at;
        int expect;  // -1 pulled in, +1 pushed out, 0 untouched
    } cases[] = {
        {Team::Red, {3.4f, 0, 0}, -1}, {Team::Red, {0, 0, 3.6f}, 0}, {Team::Blue, {-3.0f, 0, 0}, +1},
        {Team::Blue, {0, 0, -3.6f}, 0}, {Team::Blue, {0, 0, 0}, 0},
    };
    std::vector<BridgePlank*> planks;
    // Planks are added in table order, so the same index finds a plank and its case in the loop
    // below.
    for (auto& c : cases) planks.push_back(AddPlank(c.team, c.at));
    Step();
    ASSERT_TRUE(wave->TryStart());
    Step();
    for (std::size_t i = 0; i < planks.size(); ++i) {
        // Read one frame after the start, while the impulse is still fresh.
        Vector3 v = planks[i]->rigidbody()->velocity();
        // Points from the racer at the origin to the plank. For the plank exactly at the centre
        // there is no direction, and that case expects no movement.
        Vector3 out = cases[i].at.normalized();
        // The vertical part is dropped, so a hop alone does not count as being pushed or pulled.
        float along = Vector3::Dot({v.x, 0, v.z}, out);
        if (cases[i].expect == 0) {
            // A resting plank is kinematic, so one that is still kinematic was not woken by the
            // wave.
            EXPECT_TRUE(planks[i]->rigidbody()->isKinematic()) << i;
            EXPECT_EQ(v, Vector3::zero()) << i;
        } else {
            // Multiplying by the expected sign lets one check serve both ways. The red plank at x
            // = 3.4 has out = (1, 0, 0); pulled in, its speed along it is negative, and times -1
            // it becomes positive.
            EXPECT_GT(along * float(cases[i].expect), 1.0f) << i;
        }
    }
    EXPECT_NE(scene->Find("PushWave"), nullptr);
}

TEST_F(SkillArena, ConvertRecoloursOnlyOtherTeamsFreePlanks) {
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Red, {0, 0, 0});
    TeamPlayer* carrier = AddSkilledRacer(Team::Blue, {-2, 0, 2});
    BridgePlank* blue = AddPlank(Team::Blue, {2, 0, 0});
    BridgePlank* green = AddPlank(Team::Green, {0, 0, -3});
    BridgePlank* red = AddPlank(Team::Red, {0, 0, 2});
    BridgePlank* carried = AddPlank(Team::Blue, {9, 0, 9});
    // The plank ends up with the carrier, about 2.8 from the racer and closer than the green plank
    // at 3 that does convert. Only being carried protects it.
    Carry(carrier, carried);
    BridgePlank* far = AddPlank(Team::Yellow, {0, 0, 12});
    BridgePlank* underfoot = AddPlank(Team::Green, {0.3f, 0, 0});
    auto* convert = Equip<Skill_Convert>(racer, SkillID::Convert);
    ASSERT_NE(convert, nullptr);
    enginetest::TraceCapture trace;
    ASSERT_TRUE(convert->TryStart());
    EXPECT_EQ(blue->team(), Team::Red);
    EXPECT_EQ(green->team(), Team::Red);
    EXPECT_EQ(red->team(), Team::Red);
    EXPECT_EQ(carried->team(), Team::Blue);
    EXPECT_EQ(far->team(), Team::Yellow);
    // Blue, green and the one underfoot. The red plank already has the owner's colour and gives no
    // line.
    EXPECT_EQ(trace.Lines("skillPlank").size(), 3u);
    EXPECT_EQ(racer->stack->Count(), 1) << "the plank underfoot is collected at once";
    EXPECT_EQ(racer->stack->GetLastPlank(), underfoot);
    // The hop is read after a frame has run, while the colour change above shows straight after
    // the start.
    Step();
    EXPECT_GT(blue->rigidbody()->velocity().y, 0.5f) << "a converted plank hops";
}

TEST_F(SkillArena, DuplicateTimesThreeOnTwoOwnPlanksListsSixCopiesInTheOwnersZone) {
    MapZone* zone = AddZone(1, {0, 0, 0}, {20, 4, 20});
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Red, {0, 0, 0});
    // The racer's zone is set by hand; the copies are expected in this zone's list.
    racer->setCurrentMapZone(zone);
    AddPlank(Team::Red, {2, 0, 0}, zone);
    AddPlank(Team::Red, {0, 0, -2.5f}, zone);
    // Nearer than both red planks, so only its colour keeps it from being copied.
    AddPlank(Team::Blue, {0, 0, 1.5f}, zone);
    auto* dup = Equip<Skill_Duplicate>(racer, SkillID::Duplicate);
    ASSERT_NE(dup, nullptr);
    // Overrides the shipped value so that the expected counts stay fixed.
    dup->multiplier = 3;
    ASSERT_EQ(zone->planks.size(), 3u);
    ASSERT_TRUE(dup->TryStart());
    // Two own planks times 3 give 6 copies; with the 3 originals that makes 9.
    EXPECT_EQ(zone->planks.size(), 9u);
    int red = 0;
    // Entries can be empty references, so each is tested before its team is read. Two red
    // originals and six copies give 8.
    for (auto& p : zone->planks) red += p && p->team() == Team::Red;
    EXPECT_EQ(red, 8);
    Step();
    EXPECT_EQ(zone->planks.size(), 9u) << "a copy's own first frame does not list it twice";
    // The count over the whole scene equals the list, so no copy exists outside the zone.
    EXPECT_EQ(scene->FindObjectsOfType<BridgePlank>().size(), 9u);
}

TEST_F(SkillArena, GeneratorStandsTwoMetresAheadFacingOneWorldWayInTheOwnersColour) {
    AddFloor({0, -0.5f, 0}, {40, 1, 40});
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Green, {1, 0, 1}, true);
    // Turned by 45 degrees so that the racer's heading differs from the fixed world heading the
    // generator must take.
    racer->transform().setRotation(Quaternion::Euler(0, 45, 0));
    auto* build = Equip<Skill_BuildGenerator>(racer, SkillID::BuildGenerator);
    ASSERT_NE(build, nullptr);
    ASSERT_TRUE(build->TryStart()) << "an AI racer with its motor off may always build";
    PlankGenerator* g = build->lastBuilding();
    ASSERT_NE(g, nullptr);
    // At 45 degrees, forward is about (0.71, 0, 0.71), so the expected place is near (2.41, 0,
    // 2.41).
    Vector3 ahead = Vector3{1, 0, 1} + racer->transform().forward() * 2.0f;
    EXPECT_LT((g->transform().position() - ahead).magnitude(), 1e-4f);
    EXPECT_LT(Quaternion::Angle(g->transform().rotation(), Quaternion::Euler(0, -90, 0)), 0.01f);
    // Parented to the map and not to the racer, so the generator stays where it was built.
    EXPECT_EQ(&g->transform().parent()->object(), &map->object());
    EXPECT_EQ(g->teamSetter()->team(), Team::Green);
    // It starts flat and grows to full height within half a second, which the next step checks.
    EXPECT_FLOAT_EQ(g->transform().localScale().y, 0);
    scene->RunSeconds(0.5f);
    EXPECT_NEAR(g->transform().localScale().y, 1, 1e-3f);
    scene->RunSeconds(3.0f);
    ASSERT_GE(g->planksGenerated().size(), 1u);
    EXPECT_EQ(g->planksGenerated()[0]->team(), Team::Green);
}

TEST_F(SkillArena, GeneratorIsRefusedWhileTheUsersRacerIsOffTheGround) {
    Begin();
    TeamPlayer* user = AddSkilledRacer(Team::Red, {0, 5, 0}, false, true);
    // An enabled motor five units up with no floor below gives a racer that is not grounded. In
    // the test above the motor is off, and building is allowed.
    user->object().GetComponent<engine::KinematicCharacterMotor>()->setEnabled(true);
    auto* build = Equip<Skill_BuildGenerator>(user, SkillID::BuildGenerator);
    ASSERT_NE(build, nullptr);
    EXPECT_FALSE(build->TryStart());
    EXPECT_EQ(scene->FindObjectOfType<PlankGenerator>(), nullptr);
}

TEST_F(SkillArena, AWokenPlankThatFallsInTheWaterSinksAndLeavesItsZone) {
    MapZone* zone = AddZone(1, {0, 0, 0}, {20, 4, 20});
    auto* water = resources->LoadTemplate("Arena/Water");
    ASSERT_NE(water, nullptr);
    scene->Instantiate(*water, &map->transform());
    Begin();
    TeamPlayer* racer = AddSkilledRacer(Team::Red, {0, 0, 0});
    // Blue and 3 away: another team's plank inside the wave's radius of 3.5, so it is pushed
    // outwards.
    BridgePlank* plank = AddPlank(Team::Blue, {3, 0, 0}, zone);
    Step();
    ASSERT_EQ(zone->planks.size(), 1u);
    auto* wave = Equip<Skill_PushPull>(racer, SkillID::PushPull);
    // The reference turns false once the plank is destroyed; the raw pointer must not be used
    // after that.
    engine::Ref<BridgePlank> alive(plank);
    int picked = 0;
    // No racer collects this plank, yet the event is expected exactly once when it sinks.
    plank->onPicked.Add([&] { ++picked; });
    ASSERT_TRUE(wave->TryStart());  // pushed off: nothing under it but water
    for (int i = 0; i < 120 && alive; ++i) Step();
    EXPECT_FALSE(alive);
    EXPECT_EQ(picked, 1);
    EXPECT_TRUE(zone->planks.empty());
}

// Splits a throw in two so that a test can place its targets in between: Throw begins the scene
// and equips the skill, Fly starts it and returns the projectile. Fly uses the equipped skill, so
// Throw has to come first.
class BoomerangArena : public SkillArena {
protected:
    TeamPlayer* thrower = nullptr;
    Skill_Boomrang* skill = nullptr;
    void Throw() {
        Begin();
        thrower = AddSkilledRacer(Team::Red, {0, 0, 0});
        skill = Equip<Skill_Boomrang>(thrower, SkillID::FireballBoomrang);
        ASSERT_NE(skill, nullptr);
    }
    Boomrang* Fly() {
        // A fatal assertion is only allowed in functions that return void, so this one is
        // non-fatal and callers check the returned pointer.
        EXPECT_TRUE(skill->TryStart());
        return skill->lastThrown();
    }
};

TEST_F(BoomerangArena, HittingARacerWithFivePlanksTakesTheTopThreeAndBringsThemHome) {
    Throw();
    TeamPlayer* victim = AddSkilledRacer(Team::Blue, {0, 0, 4});
    std::vector<BridgePlank*> carried;
    for (int i = 0; i < 5; ++i) {
        carried.push_back(AddPlank(Team::Blue, {10, 0, float(i)}));
        // Each plank is carried before the next is added, so its index in the vector is also its
        // height in the victim's stack.
        Carry(victim, carried.back());
    }
    enginetest::TraceCapture trace;
    Boomrang* b = Fly();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->team(), Team::Red);
    // The projectile starts one unit above and one unit ahead of the thrower.
    EXPECT_LT((b->transform().position() - Vector3{0, 1, 1}).magnitude(), 1e-4f);
    // Stops in the first frame in which the stack changes; a count of 2 right after it means that
    // all three planks went in that same frame.
    for (int i = 0; i < 60 && victim->stack->Count() == 5; ++i) Step();
    ASSERT_EQ(victim->stack->Count(), 2);
    EXPECT_EQ(victim->stack->planks()[1].get(), carried[1]);
    ASSERT_EQ(b->plankStack()->Count(), 3);
    for (int i = 2; i < 5; ++i) EXPECT_EQ(carried[i]->team(), Team::Red);
    // Top first: the projectile's stack holds carried[4], [3], [2] from the bottom.
    EXPECT_EQ(b->plankStack()->planks()[0].get(), carried[4]);
    engine::Ref<Boomrang> alive(b);
    for (int i = 0; i < 600 && alive; ++i) Step();
    ASSERT_FALSE(alive) << "it reaches its thrower and vanishes";
    ASSERT_EQ(thrower->stack->Count(), 3);
    // The order is turned round twice. Taken from the top, the planks lie 4, 3, 2 in the
    // projectile; handed over from its top, they lie 2, 3, 4 with the thrower, as they did on the
    // victim.
    EXPECT_EQ(thrower->stack->planks()[0].get(), carried[2]);
    EXPECT_EQ(thrower->stack->planks()[2].get(), carried[4]);
    for (auto& p : thrower->stack->planks()) EXPECT_EQ(p->team(), Team::Red);
    int steals = 0, handovers = 0;
    for (auto& l : trace.Lines("skillPlank")) {
        EXPECT_EQ(l["skill"], "Skill_Boomrang");
        steals += l["action"] == "steal";
        handovers += l["action"] == "handover";
    }
    // Three of each: every plank is traced once when taken and once when delivered.
    EXPECT_EQ(steals, 3);
    EXPECT_EQ(handovers, 3);
}

TEST_F(BoomerangArena, TurnsBackAtTheFirstDefaultLayerObjectBeforeItsTimeIsUp) {
    Throw();
    // The box spans z from 3.75 to 4.25 and y from -0.5 to 2.5, so it stands across the flight
    // line at height 1.
    AddFloor({0, 1, 4}, {6, 3, 0.5f});  // a wall ahead
    Boomrang* b = Fly();
    ASSERT_NE(b, nullptr);
    Step(20);
    EXPECT_EQ(b->phase(), Boomrang::Phase::ReturnToOwner);
    EXPECT_LT(scene->time().time(), b->launchPhaseDuration + 0.5f);
}

TEST_F(BoomerangArena, AFullProjectileLeavesFreePlanksAndDropsItsLoadWhenItsThrowerIsGone) {
    Throw();
    BridgePlank* lying[4];
    // Four planks in a row along the flight line, at z = 2.0, 2.8, 3.6 and 4.4: one more than the
    // projectile can hold.
    for (int i = 0; i < 4; ++i) lying[i] = AddPlank(Team::Green, {0, 0.6f, 2.0f + 0.8f * i});
    Boomrang* b = Fly();
    ASSERT_NE(b, nullptr);
    Step(45);
    EXPECT_EQ(b->plankStack()->Count(), 3);
    int free = 0;
    for (BridgePlank* p : lying) free += !p->IsPicked();
    // Only the number left is checked, not which of the four it is.
    EXPECT_EQ(free, 1);
    engine::Ref<Boomrang> alive(b);
    // Removes the thrower while the projectile is loaded, so there is nobody left to return to.
    scene->Destroy(&thrower->object());
    Step(4);
    EXPECT_FALSE(alive);
    // The planks outlive the projectile and are free to be collected again.
    for (BridgePlank* p : lying) EXPECT_FALSE(p->IsPicked());
}

}  // namespace
