/*
 * Checks the life of a plank on the ground and on a racer's back: pickup by colour, the sound it
 * makes, the swaying stack, the throw-off and the zone's list of planks. Most tests place racers
 * and planks by hand, step the scene and read the outcome from planks, stack, log or trace. The
 * tests of the stack's shape and frame timing call its follow step directly with a chosen frame
 * length, which keeps other scene updates out of the measurement. Planks chase the one below them,
 * so the lag adds up towards the top.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/ArenaFixture.h"
#include "support/TraceCapture.h"

using namespace game;
using engine::Vector3;

namespace {

class Planks : public gametest::ArenaFixture {
protected:
    // Runs a racer with `count` planks along a fixed path (10 m/s ahead for 1 s, a tight turn,
    // then a stop) at `fps`, and returns each plank's offset from the stack at a few times.
    std::vector<Vector3> StackShapeAlongPath(TeamPlayer* racer, float lag, int count, float fps) {
        PlankStack& stack = *racer->stack;
        stack._lerpIntensity = lag;
        std::vector<BridgePlank*> planks;
        for (int i = 0; i < count; ++i) {
            planks.push_back(AddPlank(Team::Red, racer->transform().position()));
            stack.AddToStack(planks.back());
        }
        // Keeps only the racer's x, so runs in different lanes trace the same path and their
        // offsets can be compared.
        const Vector3 start = {racer->transform().position().x, 0, 0};
        auto pose = [&](float t, Vector3& pos, float& yaw) {
            if (t < 1) {
                pos = start + Vector3{0, 0, 10 * t};
                yaw = 0;
                return;
            }
            // Distance over radius gives the angle in radians. The turn is capped at half a
            // second: 0.5 * 10 / 3 is about 1.67, or 95 degrees, reached at 1.5 s and held until
            // the run ends at 2.2 s.
            float a = std::min(t - 1, 0.5f) * 10 / 3;  // radius 3 m at 10 m/s, then stopped
            // The circle's centre lies 3 m to the side of the end of the straight. At angle 0 the
            // offset is zero, so the path has no jump at 1 s.
            pos = start + Vector3{0, 0, 10} + Vector3{3 - 3 * std::cos(a), 0, 3 * std::sin(a)};
            yaw = a * engine::Mathf::Rad2Deg;
        };
        std::vector<Vector3> shape;
        // Rounding guards against 2.2 * fps landing just under a whole number: 132 frames at 60
        // fps, 66 at 30.
        const int frames = static_cast<int>(std::lround(2.2f * fps));
        for (int i = 1; i <= frames; ++i) {
            float t = static_cast<float>(i) / fps;
            Vector3 pos;
            float yaw;
            pose(t, pos, yaw);
            racer->transform().SetPositionAndRotation(pos, engine::Quaternion::Euler(0, yaw, 0));
            stack.Follow(1 / fps);
            // Samples fall at the same moments at either rate: each 6th frame at 60 fps and each
            // 3rd at 30, 22 samples in all. They are stored one after another, so plank p of
            // sample s is at index s * count + p.
            if (i % static_cast<int>(std::lround(fps / 10)) == 0)  // ten samples a second
                for (BridgePlank* p : planks) shape.push_back(p->transform().position() - stack.transform().position());
        }
        return shape;
    }
};

TEST_F(Planks, RacersPickUpOnlyTheirColour) {
    Begin();
    const Team teams[] = {Team::Red, Team::Blue, Team::Green, Team::Yellow};
    float x = 0;
    // Each racer gets a lane 20 units from the last, so earlier racers cannot touch the next set
    // of planks.
    for (Team racerTeam : teams) {
        TeamPlayer* racer = AddRacer(racerTeam, {x, 0, -10});
        std::vector<BridgePlank*> planks;
        // The four colours lie on one spot, so the racer touches them together and only the team
        // can decide which is taken.
        for (Team plankTeam : teams) planks.push_back(AddPlank(plankTeam, {x, 0.5f, 0}));
        Step();
        MoveTo(racer, {x, 0, 0});
        Step(3);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(planks[i]->IsPicked(), teams[i] == racerTeam) << TeamName(racerTeam) << " racer, plank " << i;
        EXPECT_EQ(racer->stack->Count(), 1);
        x += 20;
    }
}

TEST_F(Planks, OnlyTheUsersPickupPlaysPop) {
    enginetest::TraceCapture trace;
    Begin();
    TeamPlayer* ai = AddRacer(Team::Red, {0, 0, -10});
    TeamPlayer* user = AddRacer(Team::Blue, {10, 0, -10}, true);
    AddPlank(Team::Red, {0, 0.5f, 0});
    AddPlank(Team::Blue, {10, 0.5f, 0});
    Step();
    MoveTo(ai, {0, 0, 0});
    Step(2);
    // The trace shows that the other racer's pickup did happen, so the silence is not just a
    // missed contact.
    EXPECT_TRUE(trace.Lines("sound").empty());
    EXPECT_EQ(trace.Lines("pickup").size(), 1u);
    MoveTo(user, {10, 0, 0});
    Step(2);
    auto sounds = trace.Lines("sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "Pop");
    EXPECT_GE(sounds[0]["pitch"].get<float>(), 0.6f);
    EXPECT_LE(sounds[0]["pitch"].get<float>(), 1.0f);
}

TEST_F(Planks, StackFollowsWithItsLag) {
    Begin();
    TeamPlayer* racer = AddRacer(Team::Red, {0, 0, 0});
    PlankStack& stack = *racer->stack;
    BridgePlank* a = AddPlank(Team::Red, {5, 0, 5});
    BridgePlank* b = AddPlank(Team::Red, {-5, 0, 5});
    Step();
    a->Pickup(*racer);  // picked: its trigger no longer takes contacts
    Step();
    EXPECT_NEAR(Vector3::Distance(a->transform().position(), stack.transform().position()), 0, 1e-4f);  // snaps
    Vector3 from = b->transform().position();
    b->Pickup(*racer);
    Step();
    // The target is the plank below plus one height step, not a fixed point on the racer. This
    // chaining is what makes the tower bend.
    Vector3 slot = a->transform().position() + Vector3{0, stack._heightStep, 0};
    Vector3 expected = from + (slot - from) * 0.25f;  // a quarter of the way per frame
    EXPECT_NEAR(Vector3::Distance(b->transform().position(), expected), 0, 1e-4f);

    stack._lerpIntensity = 1;  // rigid tower
    Step();
    EXPECT_NEAR(Vector3::Distance(b->transform().position(), slot), 0, 1e-4f);
}

TEST_F(Planks, StackKeepsItsShapeAtAnyFrameRate) {
    Begin();
    for (float lag : {0.25f, 0.6f}) {
        // The lanes start at x = 25 and 55 for the first lag, 60 and 90 for the second, so the
        // racers stay apart though the turn moves each about 3 m sideways.
        TeamPlayer* at60 = AddRacer(Team::Red, {lag * 100, 0, 0});
        TeamPlayer* at30 = AddRacer(Team::Red, {lag * 100 + 30, 0, 0});
        std::vector<Vector3> a = StackShapeAlongPath(at60, lag, 8, 60);
        std::vector<Vector3> b = StackShapeAlongPath(at30, lag, 8, 30);
        // Must hold before the loop below, which indexes both lists with the size of the first.
        ASSERT_EQ(a.size(), b.size());
        float worst = 0;
        for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, Vector3::Distance(a[i], b[i]));
        EXPECT_LT(worst, 0.05f) << "lag " << lag;
    }
}

// The lerp share of a frame depends on its length: a frame twice as long covers what two
// reference frames would, also when the frame time changes from one frame to the next.
TEST_F(Planks, EachFrameFollowsForItsOwnLength) {
    Begin();
    TeamPlayer* racer = AddRacer(Team::Red, {0, 0, 0});
    PlankStack& stack = *racer->stack;
    stack._lerpIntensity = 0.25f;
    AddPlank(Team::Red, {0, 0, 0})->Pickup(*racer);
    BridgePlank* top = AddPlank(Team::Red, {6, 0, 8});
    top->Pickup(*racer);
    // The bottom plank snaps to the stack, so the second one's target is one step above the stack
    // itself and stays put while the racer stands still.
    const Vector3 slot = stack.transform().position() + Vector3{0, stack._heightStep, 0};
    const float start = Vector3::Distance(top->transform().position(), slot);
    float referenceFrames = 0;
    // These frames count as 1, 2, 1, 3, 3 and 1 reference frames. A quarter of the gap closes in
    // each, so after the second frame 0.75^3, about 42% of the start distance, is left, and after
    // the last 0.75^11, about 4%.
    for (float fps : {60.0f, 30.0f, 60.0f, 20.0f, 20.0f, 60.0f}) {
        stack.Follow(1 / fps);
        referenceFrames += 60 / fps;
        EXPECT_NEAR(Vector3::Distance(top->transform().position(), slot), start * std::pow(0.75f, referenceFrames),
                    1e-4f)
            << "after a frame at " << fps << " fps";
    }
}

TEST_F(Planks, ShippedLagMakesARunningTowerLeanNotTrail) {
    Begin();
    engine::SceneObject* proto = resources->LoadTemplate("Racers/UserRacer");
    ASSERT_NE(proto, nullptr);
    PlankStack* shipped = proto->GetComponentInChildren<PlankStack>(true);
    ASSERT_NE(shipped, nullptr);
    // Gap between consecutive planks after 1 s at 10 m/s (the tenth sample), along the run.
    auto gaps = [&](float lag, float x) {
        std::vector<Vector3> s = StackShapeAlongPath(AddRacer(Team::Red, {x, 0, 0}), lag, 8, 60);
        std::vector<float> out;
        // Sample index 9 is frame 60, exactly 1 s, where the straight ends and the turn has not
        // begun. A positive gap means the upper plank trails the lower one.
        for (int i = 1; i < 8; ++i) out.push_back(s[9 * 8 + i - 1].z - s[9 * 8 + i].z);
        return out;
    };
    // At 60 fps the racer moves 1/6 m a frame. A follower closing a share k settles at a gap of (1
    // - k) / k of that, so 0.25 gives 3 / 6 = 0.5 m.
    for (float g : gaps(0.25f, 0)) EXPECT_NEAR(g, 0.5f, 0.05f);  // the plain rule trails half a metre a plank
    std::vector<float> lean = gaps(shipped->_lerpIntensity, 40);
    float total = 0;
    for (float g : lean) {
        EXPECT_GT(g, 0.03f);  // still sways
        EXPECT_LT(g, 0.2f);
        total += g;
    }
    // Seven gaps below 0.2 could add up to 1.4, so this limit is slightly stricter than the one
    // above. By the same formula, the limits together admit a shipped share from about 0.48 to
    // 0.84.
    EXPECT_LT(total, 1.3f);  // top of 8 planks within a body length or so of the bottom
}

TEST_F(Planks, EjectedPlanksBecomePickableTwoSecondsLater) {
    Begin();
    AddFloor({0, -0.5f, 0}, {40, 1, 40});
    TeamPlayer* racer = AddRacer(Team::Red, {0, 0, 0});
    for (int i = 0; i < 3; ++i) AddPlank(Team::Red, {0, 1, 0})->Pickup(*racer);
    Step();
    EXPECT_EQ(racer->stack->GetLastPlank() != nullptr, true);
    // The handles are copied first because ejecting empties the stack's own list.
    std::vector<engine::Ref<BridgePlank>> thrown(racer->stack->planks().begin(), racer->stack->planks().end());
    racer->stack->EjectAllPlanks();
    EXPECT_TRUE(racer->stack->isEmpty());
    EXPECT_EQ(racer->stack->GetLastPlank(), nullptr);
    for (auto& p : thrown) {
        // A thrown plank still counts as picked, which keeps it from being collected at once, and
        // it now hangs under the map rather than the racer.
        EXPECT_TRUE(p->IsPicked());
        EXPECT_EQ(&p->transform().parent()->object(), &map->object());
    }
    // The two runs bracket the delay: still picked after 1.95 s, free again after 2.05 s.
    scene->RunSeconds(1.95f, 1.0f / 60);
    for (auto& p : thrown) EXPECT_TRUE(p->IsPicked());
    scene->RunSeconds(0.1f, 1.0f / 60);
    for (auto& p : thrown) EXPECT_FALSE(p->IsPicked());
    // Checked before the next call provokes this very message: with an empty stack the last index
    // is 0 - 1 = -1, which is logged and otherwise ignored.
    EXPECT_FALSE(log.Contains("Tried to remove plank"));
    racer->stack->RemoveLastPlank();
    EXPECT_TRUE(log.Contains("Tried to remove plank at index -1 from stack but failed."));
}

TEST_F(Planks, ZonesListThePlanksAnnouncedToThem) {
    MapZone* z1 = AddZone(1, {0, 0, 0}, {20, 4, 20});
    MapZone* z2 = AddZone(2, {0, 0, 40}, {20, 4, 20});
    Begin();
    BridgePlank* inZone2 = AddPlank(Team::Red, {0, 0.5f, 40}, z2);
    // This plank lies inside the second zone's area but was given no zone. It must not be listed,
    // since membership comes from the assigned zone and not from position.
    BridgePlank* noZone = AddPlank(Team::Red, {5, 0.5f, 40});
    Step();
    EXPECT_TRUE(z1->planks.empty());
    ASSERT_EQ(z2->planks.size(), 1u);
    EXPECT_EQ(z2->planks[0].get(), inZone2);
    (void)noZone;
    TeamPlayer* racer = AddRacer(Team::Red, {0, 0, 30});
    MoveTo(racer, {0, 0, 40});
    Step(2);
    EXPECT_TRUE(z2->planks.empty());
    racer->stack->EjectAllPlanks();
    // Longer than the two-second wait, so the plank has become pickable again by the time the list
    // is checked.
    scene->RunSeconds(2.5f);
    EXPECT_TRUE(z2->planks.empty());  // knocked-off planks are not listed again
}

}  // namespace
