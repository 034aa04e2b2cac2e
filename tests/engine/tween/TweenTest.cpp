/*
 * Checks the tween engine from outside: the tests start tweens through Tweens, step a Scene by
 * hand with RunFrames or RunSeconds, and compare transforms, callback counters and the number of
 * live tweens with worked values. The step length passed in decides how closely a check can hit a
 * moment, which is why some tolerances are about one step wide. Tests that loop over cases build
 * new scenes inside the loop, so that neither time nor tweens carry over from one case to the
 * next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// Thirty frames of this length make half a second, the midpoint of the one-second tweens below.
constexpr float kFrame = 1.0f / 60.0f;

// obj and t are initialised from scene, so scene has to stay declared first: members are built in
// declaration order. t refers into obj and must not be used once a test has destroyed it.
struct TweenFixture : ::testing::Test {
    Scene scene;
    SceneObject* obj = scene.CreateObject("Target");
    Transform& t = obj->transform();
};

using TweenBasics = TweenFixture;

// EaseValue supplies the expected midpoint, so this pins which curve is the default, not the shape
// of the curve. Out-quad is 1 - (1 - p)^2, so p = 0.5 gives 0.75 and x = 7.5, well clear of the 5
// that a linear default would give.
TEST_F(TweenBasics, WithoutAnEaseProgressFollowsOutQuad) {
    Tweens::Move(t, {10, 0, 0}, 1.0f);
    scene.RunFrames(30, kFrame);
    EXPECT_NEAR(t.position().x, 10.0f * EaseValue(Ease::OutQuad, 0.5f), 1e-3f);
    scene.RunFrames(30, kFrame);
    EXPECT_FLOAT_EQ(t.position().x, 10.0f);
}

// Both cases are killed half way through a linear move, at x = 5. Without completion x stays there
// and OnComplete is not run; with it x jumps to 10 and OnComplete runs once.
TEST_F(TweenBasics, KillStopsWhereItIsOrCompletesToTheEnd) {
    struct Case {
        bool complete;
        float expectedX;
        int completions;
    };
    for (Case c : {Case{false, 5.0f, 0}, Case{true, 10.0f, 1}}) {
        Scene s;
        Transform& tr = s.CreateObject("A")->transform();
        int done = 0;
        Tween tw = Tweens::LocalMove(tr, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
        s.RunFrames(30, kFrame);
        EXPECT_EQ(Tweens::CountOf(tr), 1);
        EXPECT_EQ(Tweens::Kill(tr, c.complete), 1);
        // These thirty frames would carry a surviving tween on to 10, so the 5 in the first case
        // shows that nothing is still running.
        s.RunFrames(30, kFrame);
        EXPECT_NEAR(tr.localPosition().x, c.expectedX, 1e-3f) << "complete=" << c.complete;
        EXPECT_EQ(done, c.completions);
        EXPECT_FALSE(tw.IsActive());
        EXPECT_EQ(Tweens::CountOf(tr), 0);
    }
}

// One loop is one leg of 0.2 s, out or back. An even count therefore ends at the starting scale of
// 1 and an odd one at 1.25: two loops finish at 0.4 s, three at 0.6 s.
TEST_F(TweenBasics, YoyoLoopsRunOutAndBackAndCompleteOnce) {
    struct Case {
        int loops;
        float endScale;
    };
    for (Case c : {Case{2, 1.0f}, Case{3, 1.25f}}) {
        Scene s;
        Transform& tr = s.CreateObject("A")->transform();
        int done = 0;
        float doneAt = -1;
        Tweens::Scale(tr, 1.25f, 0.2f).SetLoops(c.loops, LoopType::Yoyo).OnComplete([&] {
            ++done;
            doneAt = s.time().time();
        });
        // Half way through the first leg the default ease gives 1 + 0.25 * 0.75 = 1.1875.
        s.RunSeconds(0.1f, 0.01f);
        EXPECT_GT(tr.localScale().x, 1.1f);  // going out
        s.RunSeconds(0.2f, 0.01f);
        EXPECT_GT(tr.localScale().x, 1.0f);
        EXPECT_LT(tr.localScale().x, 1.2f);  // on the way back
        s.RunSeconds(0.5f, 0.01f);
        EXPECT_EQ(done, 1) << c.loops;
        // Completion is noticed only when a frame runs, so it may come up to one 0.01 s step late;
        // the extra 0.001 covers rounding.
        EXPECT_NEAR(doneAt, 0.2f * static_cast<float>(c.loops), 0.011f);
        EXPECT_FLOAT_EQ(tr.localScale().x, c.endScale);
    }
}

// At 0.15 s the tween is half way through its second leg, which reads 0.5. A loop count of -1 does
// not run out: after 1.15 s, more than eleven legs, the tween is still counted.
TEST_F(TweenBasics, RestartLoopsJumpBackToTheStart) {
    Tweens::LocalMoveX(t, 1.0f, 0.1f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Restart);
    scene.RunSeconds(0.15f, 0.01f);
    EXPECT_NEAR(t.localPosition().x, 0.5f, 0.02f);
    scene.RunSeconds(1.0f, 0.01f);
    EXPECT_EQ(Tweens::CountOf(t), 1);
}

// With the time scale at 0 only work on real time advances. DelayedCall uses real time unless its
// last argument is false, and SetUpdate(true) puts a tween on it.
TEST_F(TweenBasics, RealTimeDelayedCallsFireWhileTimeStandsStill) {
    scene.time().setTimeScale(0);
    int real = 0, game = 0;
    Tweens::DelayedCall(scene, 0.1f, [&] { ++real; });
    Tweens::DelayedCall(scene, 0.1f, [&] { ++game; }, false);
    Tweens::LocalMoveX(t, 1.0f, 0.1f).SetUpdate(true);
    scene.RunSeconds(0.2f, 0.01f);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(game, 0);
    EXPECT_FLOAT_EQ(t.localPosition().x, 1.0f);
    // The game-time call was held back, not dropped: its 0.1 s pass once the scale is 1 again.
    scene.time().setTimeScale(1);
    scene.RunSeconds(0.2f, 0.01f);
    EXPECT_EQ(game, 1);
}

// Frames of 0.01 s meet a physics step of 0.02 s, so the second frame is the first to run a step,
// and that step moves a linear one-second tween by 0.02.
TEST_F(TweenBasics, PhysicsStepTweensAdvanceOnlyInPhysicsSteps) {
    Tweens::LocalMoveX(t, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(UpdateMode::Fixed);
    scene.RunFrames(1, 0.01f);  // no physics step is due yet
    EXPECT_FLOAT_EQ(t.localPosition().x, 0.0f);
    scene.RunFrames(1, 0.01f);  // one step of 0.02 s
    EXPECT_NEAR(t.localPosition().x, 0.02f, 1e-5f);
    // With time stopped no physics step comes due, however many frames run.
    scene.time().setTimeScale(0);
    scene.RunFrames(10, 0.01f);
    EXPECT_NEAR(t.localPosition().x, 0.02f, 1e-5f);
}

// The target lies 5 units above the transform, so aiming straight at it would also pitch. Only the
// horizontal part counts: along +x, that is a yaw of 90 degrees. Pitch and roll are checked in
// mid-turn too, which catches a path that tilts on its way to a level end.
TEST_F(TweenBasics, LookAtTurnsAboutTheVerticalAxisOnly) {
    t.setPosition({0, 0, 0});
    Tweens::LookAtY(t, {10, 5, 0}, 0.3f);
    scene.RunSeconds(0.1f);
    Vector3 mid = t.eulerAngles();
    EXPECT_NEAR(mid.x, 0.0f, 1e-3f);
    EXPECT_NEAR(mid.z, 0.0f, 1e-3f);
    EXPECT_GT(mid.y, 10.0f);
    scene.RunSeconds(0.3f);
    Vector3 e = t.eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 90.0f, 1e-2f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

// A tween whose end moves every physics step, started over in place or killed and started
// anew: the same values step for step, also where another tween on the same transform
// started after it drives the same value (the newest tween has the last word).
TEST(TweenRetarget, PlaysAsAKillAndANewTweenWould) {
    struct Case {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, which gives the three
        // starters one signature.
        Tween (*start)(Transform&, Vector3, float);
    } cases[] = {
        {"look at", [](Transform& t, Vector3 to, float d) { return Tweens::LookAtY(t, to, d); }},
        {"move", [](Transform& t, Vector3 to, float d) { return Tweens::Move(t, to, d); }},
        {"scale", [](Transform& t, Vector3 to, float d) { return Tweens::Scale(t, to, d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene renewed, retargeted;
        Transform& a = renewed.CreateObject("A")->transform();
        Transform& b = retargeted.CreateObject("B")->transform();
        Tween ta = c.start(a, {1, 0, 0}, 0.3f).SetUpdate(UpdateMode::Fixed);
        Tween tb = c.start(b, {1, 0, 0}, 0.3f).SetUpdate(UpdateMode::Fixed);
        // Started later on the same transform, it would win were the retargeted one left in place.
        Tweens::Move(a, {0, 0, -5}, 2).SetUpdate(UpdateMode::Fixed);
        Tweens::Move(b, {0, 0, -5}, 2).SetUpdate(UpdateMode::Fixed);
        Tweens::LookAtY(a, {-3, 0, 4}, 2).SetUpdate(UpdateMode::Fixed);
        Tweens::LookAtY(b, {-3, 0, 4}, 2).SetUpdate(UpdateMode::Fixed);
        // Sixty steps of 0.02 s cover 1.2 s, so the two-second rivals started above still compete
        // at the last one.
        for (int i = 0; i < 60; ++i) {
            const float f = static_cast<float>(i);
            const Vector3 to{5 * std::sin(f * 0.3f), 1 + 0.1f * f, 5 * std::cos(f * 0.2f)};
            // Runs from 0.2 to 0.26 s, longer than the 0.02 s until the next round, so tb is still
            // active when it is retargeted again.
            const float duration = 0.2f + 0.01f * static_cast<float>(i % 7);
            ta.Kill();
            ta = c.start(a, to, duration).SetUpdate(UpdateMode::Fixed);
            ASSERT_TRUE(tb.IsActive());
            tb.Retarget(to, duration);
            renewed.RunFrames(1, 0.02f);
            retargeted.RunFrames(1, 0.02f);
            ASSERT_EQ(a.position(), b.position()) << "step " << i;
            ASSERT_EQ(a.rotation(), b.rotation()) << "step " << i;
            ASSERT_EQ(a.localScale(), b.localScale()) << "step " << i;
        }
        // Equal counts show that retargeting left no more tweens behind than killing and starting
        // anew did.
        EXPECT_EQ(Tweens::CountOf(b), Tweens::CountOf(a));
    }
}

TEST_F(TweenBasics, TargetDestroyedEndsTheTweenWithoutItsCallback) {
    int done = 0;
    Tween tw = Tweens::Scale(t, 2.0f, 0.5f).OnComplete([&] { ++done; });
    scene.RunFrames(3);
    scene.Destroy(obj);
    // Longer than the tween's 0.5 s, so a survivor would have completed and been counted. From
    // here on only the handle and the system are asked, as t went with its object.
    scene.RunSeconds(1.0f);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(TweenSystem::Of(scene).activeCount(), 0);
}

// Tweens are started and killed from inside the callbacks of other tweens, while the system is
// still updating. A kill without completion also has to keep the second tween's callback quiet,
// hence no "second" in the log.
TEST_F(TweenBasics, CompletionMayChainAndKillInsideCallbacksIsSafe) {
    std::vector<std::string> log;
    Tween second;
    Tweens::LocalMoveX(t, 1.0f, 0.1f).OnComplete([&] {
        log.push_back("first");
        second = Tweens::LocalMoveX(t, 2.0f, 0.1f).OnComplete([&] { log.push_back("second"); });
        Tweens::Kill(t);  // kills the second before it ran
        // second is captured by reference and already holds this third tween when OnUpdate runs.
        // Kill(true) then ends it early: x jumps to 3 and its completion is logged once.
        second = Tweens::LocalMoveX(t, 3.0f, 0.1f).OnUpdate([&] { second.Kill(true); }).OnComplete([&] {
            log.push_back("third");
        });
    });
    scene.RunSeconds(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    EXPECT_FLOAT_EQ(t.localPosition().x, 3.0f);
}

// The start lies away from the origin, so the shake has to be relative to it. Strength limits each
// axis by itself, not the length of the offset, and the lower bound of 0.1 rules out a shake that
// hardly moves.
TEST_F(TweenBasics, ShakeStaysWithinStrengthAndEndsWhereItStarted) {
    t.setLocalPosition({1, 2, 3});
    float largest = 0;
    Tweens::ShakePosition(t, 0.5f, 0.5f).OnUpdate([&] {
        Vector3 d = t.localPosition() - Vector3{1, 2, 3};
        largest = std::max(largest, std::max(std::fabs(d.x), std::max(std::fabs(d.y), std::fabs(d.z))));
    });
    scene.RunSeconds(0.6f);
    EXPECT_GT(largest, 0.1f);
    EXPECT_LE(largest, 0.5f + 1e-4f);
    EXPECT_EQ(t.localPosition(), (Vector3{1, 2, 3}));
}

TEST_F(TweenBasics, GetterSetterTweensReadTheirStartOnTheFirstUpdate) {
    Color c{1, 0, 0, 1};
    float fill = 0.5f;
    Tweens::Fade(*obj, [&] { return c; }, [&](Color v) { c = v; }, 0.0f, 0.2f).SetEase(Ease::Linear);
    Tweens::To(*obj, [&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.2f).SetDelay(0.1f).SetEase(Ease::Linear);
    fill = 0.0f;  // set before the delayed tween starts: it begins from here
    // The delay leaves the second tween 0.1 s of its 0.2 s. Starting from 0 it reaches 0.5; had it
    // read 0.5 when it was created, it would be at 0.75.
    scene.RunSeconds(0.2f, 0.01f);
    EXPECT_NEAR(c.a, 0.0f, 1e-5f);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_NEAR(fill, 0.5f, 0.02f);
    // The fade has ended, while the delayed tween still has 0.1 s to go.
    EXPECT_EQ(Tweens::CountOf(*obj), 1);
}

TEST(TweenTypewriter, RichTextTagsAppearWhole) {
    Scene scene;
    SceneObject* label = scene.CreateObject("Label");
    std::string text = "old";
    std::vector<std::string> seen;
    const std::string full = "Hi <color=#ff0000>red</color>!";
    Tweens::Typewriter(*label, [&] { return std::string(); }, [&](const std::string& s) {
        text = s;
        seen.push_back(s);
    }, full, 0.6f);
    scene.RunSeconds(0.7f, 0.01f);
    EXPECT_EQ(text, full);
    // Letters: H, i, space, r, e, d, ! -> one output per letter count.
    EXPECT_EQ(seen.size(), 8u);
    for (const std::string& s : seen) {
        auto open = std::count(s.begin(), s.end(), '<');
        auto close = std::count(s.begin(), s.end(), '>');
        EXPECT_EQ(open, close) << s;
        if (s.find("<color") != std::string::npos) {
            EXPECT_NE(s.find("<color=#ff0000>"), std::string::npos) << s;
        }
    }
    // The index is the number of letters shown. At 4 the tag is still open; at 6 the coloured word
    // is complete and its closing tag comes with it, ahead of the "!".
    EXPECT_EQ(seen[4], "Hi <color=#ff0000>r");
    EXPECT_EQ(seen[6], "Hi <color=#ff0000>red</color>");
}

// The tween system is first needed inside another system's frame hook, so the scene gains a system
// in the middle of running its hooks. The counter limits this to the first frame; the later ones
// let the call fire and leave nothing active.
TEST(TweenSystemOf, CreatingTheSystemFromAnotherSystemsHookIsSafe) {
    struct Spawner : SceneSystem {
        int calls = 0;
        void OnFrameBegin(Scene& s) override {
            if (calls++ == 0) Tweens::DelayedCall(s, 0.0f, [] {});
        }
    };
    Scene scene;
    scene.AddSystem<Spawner>();
    scene.RunFrames(3);
    EXPECT_NE(scene.GetSystem<TweenSystem>(), nullptr);
    EXPECT_EQ(TweenSystem::Of(scene).activeCount(), 0);
}

}  // namespace
