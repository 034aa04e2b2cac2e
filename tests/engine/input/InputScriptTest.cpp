/*
 * Feeds JSON text to InputScript::Parse and checks both outcomes: an exact error message for bad
 * input, or events that an InputScript system plays back as the scene runs. Playback is observed
 * from outside, through the InputSystem's key and stick state and a button's click count.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

TEST(InputScript, BadEntriesNameTheFileAndField) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"[]", "s.json: expected {\"events\": [...]}"},
        {R"({"events": [{"press": "Play"}]})", "s.json: $.events[0].t: expected a time in seconds (0 or more)"},
        {R"({"events": [{"t": 1, "stick": [1]}]})", "s.json: $.events[0].stick: expected [x, y]"},
        {R"({"events": [{"t": 1, "key": "Spaec"}]})", "s.json: $.events[0].key: expected a key name such as \"Space\""},
        {R"({"events": [{"t": 1, "jump": true}]})",
         "s.json: $.events[0]: expected one of \"press\", \"stick\", \"key\", \"screenshot\""},
        {R"({"events": [{"t": 1, "stick": [1e300, 1e300]}]})",
         "s.json: $.events[0].stick: [1e+300,1e+300] out of range (x and y within [-1000, 1000])"},
    };
    for (auto& c : cases) {
        // Declared inside the loop so that each message is compared on its own, with nothing left
        // from the case before.
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, "s.json", error)) << c.text;
        EXPECT_EQ(error, c.message);
    }
}

TEST(InputScript, PlaysPressesKeysAndSticksAtTheirRealTimes) {
    Scene scene;
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    SceneObject* play = scene.CreateObject("Play", &canvas->transform());
    play->AddComponent<RectTransform>();
    SceneObject* b = scene.CreateObject("Button", &play->transform());
    b->AddComponent<RectTransform>();
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    std::string error;
    // The press at 0.5 s is listed before the key at 0.2 s, yet the key has to take effect first,
    // so playback cannot simply follow the order of the text.
    auto events = InputScript::Parse(
        R"({"events": [{"t": 0.5, "press": "Play/Button"}, {"t": 0.2, "key": "Space", "down": true},
                       {"t": 1.0, "stick": [0, 2]}]})",
        "s.json", error);
    ASSERT_TRUE(events) << error;
    auto& script = scene.AddSystem<InputScript>(std::move(*events));
    scene.time().setTimeScale(0);  // real time drives scripts
    // Stops at about 0.3 s, between the key and the press. The next run reaches about 0.7 s, past
    // the press, and the last about 1.2 s, past the stick.
    scene.RunSeconds(0.3f, 0.05f);
    EXPECT_TRUE(InputSystem::Of(scene).GetKey(KeyCode::Space));
    EXPECT_EQ(clicks, 0);
    scene.RunSeconds(0.4f, 0.05f);
    EXPECT_EQ(clicks, 1);
    scene.RunSeconds(0.5f, 0.05f);
    EXPECT_TRUE(script.finished());
    EXPECT_NEAR(InputSystem::Of(scene).moveVector().y, 1.0f, 1e-5f);  // clamped to length 1
}

TEST(InputScript, AScriptBeyondTheEventLimitIsRefusedBeforeItIsBuilt) {
    std::string text = R"({"events": [)";
    // The `<=` writes one entry more than kMaxEvents, which gives the 100001 named in the message.
    for (std::size_t i = 0; i <= InputScript::kMaxEvents; ++i) text += R"({"t":0,"press":"P"},)";
    // Turns the comma after the last entry into the closing bracket, so the text is valid JSON and
    // only its length is at fault.
    text.back() = ']';
    text += "}";
    std::string error;
    EXPECT_FALSE(InputScript::Parse(text, "long.json", error));
    EXPECT_EQ(error, "long.json: $.events: 100001 events, more than the limit of 100000");
}
