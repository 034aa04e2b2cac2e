/*
 * Checks the show and hide tweens, the quadratic curve and the jump routine by stepping a scene by
 * hand with fixed time steps, so results do not depend on the speed of the machine. The tween test
 * interrupts a show with a hide and then shows again, so its steps build on each other. The jump
 * test starts its routines on a separate component and watches the box from outside.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/util/BezierCurve.h"
#include "game/util/ExtensionMethodAnimation.h"
#include "support/TestComponents.h"

using namespace game;
using engine::Vector3;

TEST(UtilAnimation, ShowGrowsFromZeroAndHideShrinksFromWhereItIs) {
    engine::Scene scene;
    engine::SceneObject* o = scene.CreateObject("A");
    o->SetActive(false);
    bool done = false;
    ExtensionMethodAnimation::SetActiveAnimated(*o, true, Vector3::zero(), [&] { done = true; });
    EXPECT_TRUE(o->activeSelf());
    // The start scale is applied within the call, before a frame has run, so the object does not
    // flash at full size.
    EXPECT_EQ(o->transform().localScale(), Vector3::zero());
    scene.RunSeconds(0.2f, 0.01f);
    float mid = o->transform().localScale().x;
    EXPECT_GT(mid, 0.1f);
    EXPECT_LT(mid, 1.0f);
    ExtensionMethodAnimation::SetActiveAnimated(*o, false);  // the show tween stops where it is
    // A show that is cut short does not call its completion callback, so callers cannot count on
    // it firing.
    EXPECT_FALSE(done);
    scene.RunSeconds(0.05f, 0.01f);
    // Looking again after only 0.05 s, against mid, is meant to expose a hide that starts over
    // from full scale.
    EXPECT_LT(o->transform().localScale().x, mid);
    scene.RunSeconds(0.4f, 0.01f);
    EXPECT_NEAR(o->transform().localScale().x, 0.0f, 1e-5f);
    // Hiding ends at scale zero but leaves the object active, so activeSelf does not tell whether
    // it is hidden.
    EXPECT_TRUE(o->activeSelf());

    ExtensionMethodAnimation::SetActiveAnimated(*o, true, Vector3::zero(), [&] { done = true; });
    scene.RunSeconds(0.36f, 0.01f);
    EXPECT_TRUE(done);
    EXPECT_NEAR(o->transform().localScale().y, 1.0f, 1e-5f);
}

TEST(UtilAnimation, CurvesAndJump) {
    Vector3 a{0, 0, 0}, b{2, 4, 0}, c{4, 0, 8};
    EXPECT_EQ(BezierCurve::QuadraticCurve(a, b, c, 0), a);
    EXPECT_EQ(BezierCurve::QuadraticCurve(a, b, c, 1), c);
    Vector3 half = BezierCurve::QuadraticCurve(a, b, c, 0.5f);
    // At t = 0.5 the weights are 1/4, 1/2 and 1/4. For x this gives (0 + 4 + 4) / 4 = 2, and y and
    // z come to 2 as well.
    Vector3 expect = (a + b * 2 + c) / 4;
    EXPECT_NEAR(half.x, expect.x, 1e-5f);
    EXPECT_NEAR(half.y, expect.y, 1e-5f);
    EXPECT_NEAR(half.z, expect.z, 1e-5f);

    engine::Scene scene;
    auto* runner = scene.CreateObject("Runner")->AddComponent<enginetest::Probe>();
    engine::SceneObject* box = scene.CreateObject("Box");
    engine::SceneObject* goal = scene.CreateObject("Goal");
    goal->transform().setPosition({10, 0, 0});
    runner->StartRoutine(ExtensionMethodAnimation::JumpIn(box->transform(), goal->transform(), 0, 2, false));
    EXPECT_FALSE(box->activeSelf());  // zero time: only the active state changes
    EXPECT_EQ(box->transform().position(), Vector3::zero());

    box->SetActive(true);
    float peak = 0;
    runner->StartRoutine(ExtensionMethodAnimation::JumpIn(box->transform(), goal->transform(), 1, 2, true));
    // 70 frames of 1/60 s make about 1.17 s, longer than the one-second jump, so the position
    // checked afterwards is the final one.
    for (int i = 0; i < 70; ++i) {
        scene.Frame(1.0f / 60);
        peak = std::max(peak, box->transform().position().y);
    }
    // With both ends at y = 0 and a control height of 2, the height is 2t(1 - t) * 2, which is 1
    // at t = 0.5. The tolerance allows for frames that miss the exact middle.
    EXPECT_NEAR(peak, 1.0f, 0.05f);  // a quadratic arc reaches half its control height
    EXPECT_GT(box->transform().position().x, 9.0f);
    EXPECT_LT(box->transform().position().x, 10.0f);  // the last placement is short of the target
}
