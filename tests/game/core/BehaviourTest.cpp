/*
 * Drives BVBehaviour through a minimal subclass in real engine scenes, covering root lookup,
 * destroy hooks, timed callbacks, screen scale, keyboard input and sound effects. Most results
 * appear only once the scene has stepped, so the tests change something, run frames and then
 * check. Counter adds its own count to a static total on destruction, because the object is gone
 * by the time a test looks. The fake platform hands out a keyboard whose state the test sets
 * between frames.
 */
#include <gtest/gtest.h>

#include "engine/reflect/TypeRegistry.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/TraceCapture.h"

using namespace game;

namespace {

class Counter : public BVBehaviour {
public:
    int notQuitting = 0;
    void OnDestroyNotQuitting() override { ++notQuitting; }
    // Shared by all Counters and kept between tests, so a test that relies on it has to set it to
    // zero first.
    static inline int destroyedDuringPlay = 0;
    ~Counter() override { destroyedDuringPlay += notQuitting; }
};

class FakeKeyboard : public engine::TouchKeyboard {
public:
    bool open = true;
    engine::KeyboardStatus st = engine::KeyboardStatus::Visible;
    bool active() const override { return open; }
    engine::KeyboardStatus status() const override { return st; }
    std::string text() const override { return "Zoe"; }
};

class KeyboardPlatform : public engine::Platform {
public:
    FakeKeyboard keyboard;
    // The caller gets a plain pointer to a member, so it must not delete it, and the test can go
    // on changing the same keyboard after the call.
    engine::TouchKeyboard* OpenKeyboard(const std::string&, int, bool, bool, bool, bool, const std::string&,
                                        int) override {
        return &keyboard;
    }
};

TEST(Behaviour, RegistryTakesTheSdkRootOnceAndDestroyHooksKnowAboutQuitting) {
    engine::Scene scene;
    auto* root = scene.CreateObject("SDK")->AddComponent<BVManager>();
    auto* a = scene.CreateObject("A")->AddComponent<Counter>();
    EXPECT_EQ(a->bvManager(), root);
    engine::Scene other;
    other.CreateObject("SDK2")->AddComponent<BVManager>();  // a second root removes itself
    other.Frame(0.01f);
    EXPECT_EQ(a->bvManager(), root);

    Counter::destroyedDuringPlay = 0;
    scene.Destroy(&a->object());
    scene.Frame(0.01f);
    EXPECT_EQ(Counter::destroyedDuringPlay, 1);
    scene.CreateObject("B")->AddComponent<Counter>();
    // B's hook must not run here, so its destructor adds 0 and the total stays at the 1 left by A.
    scene.Shutdown();  // quitting: no OnDestroyNotQuitting
    EXPECT_EQ(Counter::destroyedDuringPlay, 1);
}

TEST(Behaviour, TimedCallbacksFollowTheirClock) {
    engine::Scene scene;
    auto* b = scene.CreateObject("A")->AddComponent<Counter>();
    int scaled = 0, unscaled = 0;
    std::vector<float> repeats;
    b->InvokeCallback(1.0f, [&] { ++scaled; });
    b->InvokeCallback(1.0f, [&] { ++unscaled; }, true);
    // At scale 0 the scaled clock stands still while 1.5 s of frames pass, so only the callback
    // registered with true reaches its 1 s delay.
    scene.time().setTimeScale(0);
    scene.RunSeconds(1.5f, 0.05f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    scene.time().setTimeScale(1);
    b->InvokeCallbackRepeating(1, 2, [&] { repeats.push_back(scene.time().time()); });
    float start = scene.time().time();
    scene.RunSeconds(5.5f, 0.05f);
    // Calls fall due 1, 3 and 5 s after the start, and the next at 7 s lies beyond the 5.5 s run.
    // The tolerance allows for one 0.05 s frame, since a callback can only run when a frame does.
    ASSERT_EQ(repeats.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(repeats[i] - start, 1.0f + 2.0f * i, 0.051f);
    b->Hide();  // deactivation stops the repeating callback
    b->Display();
    // This run passes the 7 s mark at which a fourth call would have come, so an unchanged count
    // shows that Display does not revive the callback.
    scene.RunSeconds(3, 0.05f);
    EXPECT_EQ(repeats.size(), 3u);
}

TEST(Behaviour, ScreenScaleAndKeyboard) {
    engine::Scene scene;
    KeyboardPlatform platform;
    platform.screenWidth = 1248;
    platform.screenHeight = 2688;
    scene.setPlatform(&platform);
    auto* b = scene.CreateObject("A")->AddComponent<Counter>();
    EXPECT_FLOAT_EQ(b->ScreenScaleW(), 1.0f);
    EXPECT_FLOAT_EQ(b->ScreenScaleH(), 1.0f);
    std::string got;
    b->OpenKeyboard([&](std::string s) { got = s; }, "");
    platform.keyboard.open = false;
    platform.keyboard.st = engine::KeyboardStatus::Canceled;
    scene.RunFrames(2);
    EXPECT_EQ(got, "");  // cancelled: no call
    platform.keyboard.open = true;
    b->OpenKeyboard([&](std::string s) { got = s; }, "");
    platform.keyboard.open = false;
    platform.keyboard.st = engine::KeyboardStatus::Done;
    scene.RunFrames(2);
    EXPECT_EQ(got, "Zoe");
}

// A random pitch is drawn only when a sound manager takes the effect, so a race without
// the SDK keeps the random sequence it had; a positional effect carries its range.
TEST(Behaviour, SoundEffectsGoThroughTheSoundManagerWhenThereIsOne) {
    enginetest::TempDir content;
    for (bool withSdk : {false, true}) {
        gametest::TestWorld w;
        w.OpenWorld(content.path(), withSdk);
        auto* c = w.scene->CreateObject("A")->AddComponent<Counter>();
        enginetest::LogCapture log;  // no clips here: each request logs its missing clip
        enginetest::TraceCapture trace;
        // A copy of the generator, taken before the requests, can repeat the scene's next draw
        // without advancing the scene itself.
        engine::Random before = w.scene->random();
        c->PlaySoundEffect("Jump", 1, PitchRange{0.8f, 1.1f});
        c->PlaySoundEffect("Water", 0.8f, 1, &c->transform(), 20);
        auto sounds = trace.Lines("sound");
        if (!withSdk) {
            EXPECT_TRUE(sounds.empty());
            // Both generators give the same number only if they are still at the same position,
            // meaning neither request drew anything.
            EXPECT_EQ(w.scene->random().Range(0, 1 << 30), before.Range(0, 1 << 30)) << "nothing drawn";
            continue;
        }
        ASSERT_EQ(sounds.size(), 2u);
        EXPECT_EQ(sounds[0]["name"], "Jump");
        EXPECT_FLOAT_EQ(sounds[0]["pitch"].get<float>(), before.Range(0.8f, 1.1f)) << "one draw from the scene";
        EXPECT_EQ(sounds[0]["spatial"], false);
        EXPECT_EQ(sounds[0]["key"], "");
        EXPECT_FLOAT_EQ(sounds[0]["delta"].get<float>(), 0.03f);
        EXPECT_EQ(sounds[1]["spatial"], true);
        EXPECT_FLOAT_EQ(sounds[1]["maxDistance"].get<float>(), 20);
        EXPECT_FLOAT_EQ(sounds[1]["volume"].get<float>(), 0.8f);
    }
}

}  // namespace
