/*
 * Drives Animator on small hand-built characters and a chest, advancing the scene by frames or
 * seconds and reading back state names, limb rotations and footsteps. Footsteps are observed in
 * two ways: as animation events received by StepCounter and through the onFootstep callback.
 * Parameters are set between frames, and the animator acts on them when the scene runs next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Receives events because MakeCharacter puts it on the same object as the Animator. It stores the
// scene time of each step, from which the tests work out the cadence.
class StepCounter : public Component, public IAnimationEventReceiver {
public:
    std::vector<float> times;
    void OnAnimationEvent(std::string_view name) override {
        if (name == "Footstep") times.push_back(time().time());
    }
};

struct Character {
    SceneObject* root;
    Animator* animator;
    StepCounter* steps;
    Transform* legL;
};

// Builds the part names the animator moves: arms and head under Body, legs directly under the
// root. Without limbs only the root exists and `legL` stays null, so callers mustn't use it.
Character MakeCharacter(Scene& scene, bool withLimbs = true) {
    SceneObject* root = scene.CreateObject("Model");
    Character c{root, nullptr, nullptr, nullptr};
    if (withLimbs) {
        SceneObject* body = scene.CreateObject("Body", &root->transform());
        body->transform().setLocalPosition({0, 0.8f, 0});
        for (const char* n : {"Head", "ArmL", "ArmR"}) scene.CreateObject(n, &body->transform());
        c.legL = &scene.CreateObject("LegL", &root->transform())->transform();
        scene.CreateObject("LegR", &root->transform());
    }
    c.animator = root->AddComponent<Animator>();
    c.steps = root->AddComponent<StepCounter>();
    return c;
}

TEST(AnimatorParameters, KeepValuesByNameAndTriggersUntilConsumed) {
    Scene scene;
    Animator* a = MakeCharacter(scene).animator;
    a->SetBool("Run", true);
    a->SetFloat("SpeedX", 0.25f);
    a->SetInteger("Variant", 3);
    a->SetBool("IsOpen", true);  // names the controller does not use are kept too
    EXPECT_TRUE(a->GetBool("Run"));
    // Never set in this test, so Grounded has to start out true, while unknown names read as false
    // or 0.
    EXPECT_TRUE(a->GetBool("Grounded"));
    EXPECT_FLOAT_EQ(a->GetFloat("SpeedX"), 0.25f);
    EXPECT_EQ(a->GetInteger("Variant"), 3);
    EXPECT_TRUE(a->GetBool("IsOpen"));
    EXPECT_FALSE(a->GetBool("Nothing"));
    EXPECT_FLOAT_EQ(a->GetFloat("Nothing"), 0.0f);

    a->SetTrigger("Win");
    a->ResetTrigger("Win");
    EXPECT_FALSE(a->IsTriggerSet("Win"));
    a->SetTrigger("Jump");
    // Cleared before the frame runs, so the jump isn't ended at once by a character that still
    // counts as grounded.
    a->SetBool("Grounded", false);
    EXPECT_TRUE(a->IsTriggerSet("Jump"));
    scene.RunFrames(1);
    // One frame uses up the trigger, yet the state it started lasts on.
    EXPECT_FALSE(a->IsTriggerSet("Jump"));
    EXPECT_EQ(a->stateName(), "Jump");
    scene.RunSeconds(0.5f);
    EXPECT_EQ(a->stateName(), "Jump");  // until grounded
    a->SetBool("Grounded", true);
    scene.RunFrames(1);
    // Run was set at the start and never cleared, so landing leads back to Run and not to Idle.
    EXPECT_EQ(a->stateName(), "Run");

    // Rebind drops the stored parameters, including names the controller doesn't use, and returns
    // to the starting state.
    a->Rebind();
    EXPECT_FALSE(a->GetBool("Run"));
    EXPECT_FALSE(a->GetBool("IsOpen"));
    EXPECT_EQ(a->stateName(), "Idle");
}

TEST(AnimatorFootsteps, FollowTheRunCadenceAndAlternateFeet) {
    struct Case {
        float speed;
        bool useSpeedParams;
    };
    // The third case leaves Run unset and moves through SpeedX and SpeedY alone. Its vector (0.6,
    // 0.8) has length 1, so it must give the same cadence as Run at speed 1.
    for (Case c : {Case{1, false}, Case{2, false}, Case{1, true}}) {
        Scene scene;
        Character ch = MakeCharacter(scene);
        std::vector<int> feet;
        ch.animator->onFootstep.Add([&](int foot) { feet.push_back(foot); });
        // Playback speed scales the cadence: at 2 the expected time between steps is half of that
        // at 1.
        ch.animator->setSpeed(c.speed);
        scene.RunSeconds(1.0f);
        EXPECT_TRUE(ch.steps->times.empty());  // idle: no steps
        if (c.useSpeedParams) {
            ch.animator->SetFloat("SpeedX", 0.6f);
            ch.animator->SetFloat("SpeedY", 0.8f);
        } else {
            ch.animator->SetBool("Run", true);
        }
        scene.RunSeconds(3.0f);
        ASSERT_GE(ch.steps->times.size(), 6u);
        const auto& t = ch.steps->times;
        // Averages the last four gaps, which evens out the rounding of steps to whole frames. With
        // six times it takes (t[5] - t[1]) / 4; the size check above keeps the index in range.
        float interval = (t.back() - t[t.size() - 5]) / 4.0f;
        EXPECT_NEAR(interval, 1.0f / (ch.animator->stepsPerSecond() * c.speed), 0.02f) << c.speed;
        ASSERT_EQ(feet.size(), t.size());
        for (std::size_t i = 1; i < feet.size(); ++i) EXPECT_NE(feet[i], feet[i - 1]);

        ch.animator->SetTrigger("Jump");
        ch.animator->SetBool("Grounded", false);
        scene.RunFrames(1);
        // `t` refers to the live list and grows with new steps, so the count has to be copied
        // before the second in the air.
        std::size_t before = t.size();
        scene.RunSeconds(1.0f);
        EXPECT_EQ(t.size(), before);  // no steps in the air
    }
}

TEST(AnimatorPoses, MovePartsAndSkipMissingOnes) {
    Scene scene;
    Character ch = MakeCharacter(scene);
    ch.animator->SetBool("Run", true);
    scene.RunSeconds(0.5f);
    // More than one degree away from rest shows that the running pose really reached the leg.
    EXPECT_GT(Quaternion::Angle(ch.legL->localRotation(), Quaternion::identity()), 1.0f);
    ch.animator->SetBool("Dead", true);
    scene.RunSeconds(1.0f);
    EXPECT_EQ(ch.animator->stateName(), "Dead");
    // The root's up vector has y = 1 when upright and about 0 when lying flat.
    EXPECT_LT(ch.root->transform().up().y, 0.2f);  // lying down
    ch.animator->Rebind();
    EXPECT_EQ(ch.root->transform().localRotation(), Quaternion::identity());
    EXPECT_EQ(ch.legL->localRotation(), Quaternion::identity());

    // A character without parts must still step and change state, as neither depends on limbs
    // being found.
    Character bare = MakeCharacter(scene, false);
    bare.animator->SetBool("Run", true);
    scene.RunSeconds(1.0f);
    EXPECT_FALSE(bare.steps->times.empty());
    bare.animator->SetTrigger("Win");
    scene.RunSeconds(1.0f);
    EXPECT_EQ(bare.animator->stateName(), "Dance");
}

// When nothing draws, limbs keep their rest pose, but states and footsteps (which sounds
// and effects hang on) run exactly as when the character is seen.
TEST(AnimatorPoses, NothingDrawnKeepsStatesAndStepsButNotLimbs) {
    struct Run {
        std::vector<float> steps;
        std::vector<std::string> states;
        Quaternion leg;
    };
    Run runs[2];
    for (bool nothingDraws : {false, true}) {
        Scene scene;
        scene.setNothingDraws(nothingDraws);
        Character ch = MakeCharacter(scene);
        // The bool serves as the index: 0 is the drawn run, 1 the one where nothing draws.
        Run& r = runs[nothingDraws];
        auto frames = [&](float seconds) {
            // Steps one frame at a time to record the state after each, at 60 frames a second: 1.5
            // seconds gives 90 entries.
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
                scene.RunFrames(1);
                r.states.emplace_back(ch.animator->stateName());
            }
        };
        ch.animator->SetFloat("SpeedX", 0.6f);
        ch.animator->SetFloat("SpeedY", 0.8f);
        frames(1.5f);
        // Taken while still running, before the jump and the later states change the pose.
        r.leg = ch.legL->localRotation();
        ch.animator->SetTrigger("Jump");
        ch.animator->SetBool("Grounded", false);
        frames(0.5f);
        ch.animator->SetBool("Grounded", true);
        ch.animator->SetTrigger("Win");
        frames(0.5f);
        ch.animator->SetBool("Dead", true);
        frames(0.5f);
        r.steps = ch.steps->times;
    }
    EXPECT_FALSE(runs[0].steps.empty());
    // Both runs get the same inputs on the same frames, so step times are compared exactly,
    // without a tolerance.
    EXPECT_EQ(runs[0].steps, runs[1].steps);
    EXPECT_EQ(runs[0].states, runs[1].states);
    // The drawn run has to move the leg; otherwise the rest pose expected of the other run would
    // prove nothing.
    EXPECT_GT(Quaternion::Angle(runs[0].leg, Quaternion::identity()), 1.0f);
    EXPECT_EQ(runs[1].leg, Quaternion::identity());
}

TEST(AnimatorChest, LidSwingsOpenOnTrigger) {
    Scene scene;
    SceneObject* chest = scene.CreateObject("Chest");
    Transform& lid = scene.CreateObject("Lid", &chest->transform())->transform();
    auto* a = chest->AddComponent<Animator>();
    // Selects the chest's states, which animate the Lid child in place of a character's limbs.
    a->setController(AnimatorControllerKind::Chest);
    scene.RunFrames(2);
    // Two frames without a trigger must leave the lid closed.
    EXPECT_EQ(lid.localRotation(), Quaternion::identity());
    a->SetTrigger("Open");
    scene.RunSeconds(1.0f);
    // The test sets only the Open trigger, so the controller itself must have turned IsOpen on.
    EXPECT_TRUE(a->GetBool("IsOpen"));
    EXPECT_NEAR(Quaternion::Angle(lid.localRotation(), Quaternion::identity()), 105.0f, 0.5f);
}

}  // namespace
