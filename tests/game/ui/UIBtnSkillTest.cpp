/*
 * Checks the skill buttons of the shipped screens: size, icons, names, keys, cooldown fill, grey
 * state and the description shown on hold. A test builds its own world, whose constructor boots
 * everything up to the home screen, and tapping play then starts the race. Input arrives as taps,
 * keys or gamepad buttons; results are read from the button's widgets and from the slot's
 * cooldown, where a _lastUsedTime of 0 means the skill was never started.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/KeyboardBinding.h"
#include "engine/ui/RectTransform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/sdk/I18nManager.h"
#include "game/skills/CooldownSkill.h"
#include "game/skills/SO_Skill.h"
#include "game/ui/UIBtnSkill.h"
#include "game/ui/UICharacterSelection.h"
#include "support/LogCapture.h"
#include "support/TraceCapture.h"
#include "tests/game/ui/ScreensWorld.h"

namespace {

using game::Game;
using game::UIBtnSkill;

/// A cooldown skill whose own start condition the test opens and closes.
class GatedSkill : public game::CooldownSkill {
public:
    // One static flag for all instances, so a test can set it without reaching the skill; it also
    // outlives the test.
    static bool& open() {
        static bool o = true;
        return o;
    }
    // The gate only adds to the base condition: opening it does not make a skill startable that
    // CooldownSkill would refuse.
    bool IsStartConditionValid() override { return open() && CooldownSkill::IsStartConditionValid(); }
    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
    }
};
LUMBER_COMPONENT(GatedSkill);

// The shipped screens and skills; the racer starts as the first character (Lumberjack).
struct SkillButtons : uitest::ScreensWorld {
    // The base constructor only prepares content, so Build has to be called here.
    SkillButtons() : ScreensWorld({.skills = true}) { Build(); }
    // Runs while the base world's members still exist, since they are destroyed only after this
    // body ends.
    ~SkillButtons() { scene->Shutdown(); }

    game::SkillManager& skills() { return *racer->skillManager(); }
    UIBtnSkill* Button(const char* name) {
        engine::SceneObject* o = scene->Find(name);
        return o ? o->GetComponent<UIBtnSkill>() : nullptr;
    }
    game::CooldownSkill* Slot(int i) { return dynamic_cast<game::CooldownSkill*>(skills().GetSkill(i)); }
    /// Plays, then waits until every shipped cooldown is over.
    void PlayAndWaitReady() {
        Tap(home->bPlay);
        // Cooldowns count from time 0 for skills not used yet, so waiting is enough to make them
        // ready.
        scene->RunSeconds(16);
    }
    float Now() const { return scene->time().time(); }
};

// Two buttons on each of the home and in-game screens, one per slot, each at least
// 140 px (9 mm for a thumb) on the reference canvas, with keys 1 and 2 on the race ones.
TEST(UIBtnSkill, ShippedScreensHaveOneThumbSizedButtonPerSlot) {
    SkillButtons w;
    std::vector<UIBtnSkill*> buttons;
    // The flag takes in inactive objects too, as the in-game screen is not awake yet.
    w.screens->GetComponentsInChildren(buttons, true);
    ASSERT_EQ(buttons.size(), 4u);
    int perSlot[2] = {0, 0};
    for (UIBtnSkill* b : buttons) {
        SCOPED_TRACE(b->object().name());
        ASSERT_TRUE(b->index == 0 || b->index == 1);
        ++perSlot[b->index];
        auto* rt = b->GetComponent<engine::RectTransform>();
        ASSERT_TRUE(rt && b->_imgIcon && b->_fill);
        EXPECT_GE(rt->rect().width, 140);
        EXPECT_GE(rt->rect().height, 140);
        EXPECT_EQ(b->_fill->type, engine::ImageType::Filled);
        auto* key = b->GetComponent<engine::KeyboardBinding>();
        ASSERT_TRUE(key);
        EXPECT_EQ(key->key, b->index == 0 ? engine::KeyCode::Alpha1 : engine::KeyCode::Alpha2);
    }
    EXPECT_EQ(perSlot[0], 2);
    EXPECT_EQ(perSlot[1], 2);
}

TEST(UIBtnSkill, IconsFollowTheSlotsOnBothScreensAndAnEmptySlotShowsNone) {
    SkillButtons w;
    ASSERT_TRUE(w.racer->skillManager());
    UIBtnSkill* home0 = w.Button("SkillSlot0");
    UIBtnSkill* home1 = w.Button("SkillSlot1");
    ASSERT_TRUE(home0 && home1);
    EXPECT_EQ(home0->_imgIcon->sprite(), "Skills/Icons/Dash");
    EXPECT_EQ(home1->_imgIcon->sprite(), "Skills/Icons/PushPull");
    EXPECT_TRUE(home0->_imgIcon->enabled());
    ASSERT_TRUE(home0->_tName);
    EXPECT_EQ(home0->_tName->text(), w.root->i18nManager()->Get("skill_dash"));
    ASSERT_TRUE(w.root->i18nManager()->SetLanguage("fr"));
    // No frame runs in between, so the name has to change within SetLanguage itself.
    EXPECT_EQ(home0->_tName->text(), "Sprint") << "the name follows the language";
    auto* selection = w.home->object().GetComponentInChildren<game::UICharacterSelection>(true);
    ASSERT_TRUE(selection && selection->_imgIcon);
    EXPECT_EQ(selection->_imgIcon->sprite(), "Characters/Icons/Lumberjack");
    // The next character's skills replace the icons, and its portrait the first one.
    w.Tap(selection->_btnNext);
    EXPECT_EQ(selection->_imgIcon->sprite(), "Characters/Icons/Builder");
    EXPECT_EQ(home0->_imgIcon->sprite(), "Skills/Icons/Generator");
    EXPECT_EQ(home1->_imgIcon->sprite(), "Skills/Icons/Duplicate");
    // A racer left with one skill shows no icon on its second button.
    {
        enginetest::LogCapture log;
        EXPECT_TRUE(w.skills().UnEquipSkill(1));
        EXPECT_TRUE(log.Contains("[UIBtnSkill] OnUnequip "));
    }
    EXPECT_FALSE(home1->_imgIcon->enabled());
    EXPECT_EQ(home1->_tName->text(), "");
    EXPECT_TRUE(home0->_imgIcon->enabled());
    // The in-game buttons wake with the race and show what the slots hold then.
    w.Tap(w.home->bPlay);
    w.scene->RunFrames(1);
    UIBtnSkill* game0 = w.Button("SkillButton0");
    UIBtnSkill* game1 = w.Button("SkillButton1");
    ASSERT_TRUE(game0 && game1);
    // These buttons were not awake for the earlier equips and the unequip, so they have to read
    // the slots when they wake.
    EXPECT_EQ(game0->_imgIcon->sprite(), "Skills/Icons/Generator");
    EXPECT_FALSE(game1->_imgIcon->enabled());
    // A click on the empty slot is refused and starts no fill.
    game1->_fill->setFillAmount(1);
    enginetest::LogCapture log;
    // Called directly, past the button's interactable state. The fill was set to 1 first because
    // starting one empties it, which the last check would see.
    game1->OnBtnClick();
    EXPECT_TRUE(log.Contains("Cant get skill at index 1"));
    EXPECT_FLOAT_EQ(game1->_fill->fillAmount(), 1);
}

TEST(UIBtnSkill, KeysAndGamepadButtonsPressTheirSkillButton) {
    struct Case {
        const char* name;
        engine::KeyCode key;
        engine::GamepadButton pad;
        int slot;
    };
    const Case cases[] = {{"key 1", engine::KeyCode::Alpha1, engine::GamepadButton::None, 0},
                          {"key 2", engine::KeyCode::Alpha2, engine::GamepadButton::None, 1},
                          {"gamepad X", engine::KeyCode::None, engine::GamepadButton::X, 0},
                          {"gamepad Y", engine::KeyCode::None, engine::GamepadButton::Y, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case, so the cooldown of one press does not block the next.
        SkillButtons w;
        w.PlayAndWaitReady();
        auto& input = engine::InputSystem::Of(*w.scene);
        // Sets the key or pad button and runs one frame, so that the change is seen before the
        // next one.
        auto press = [&](bool down) {
            if (c.key != engine::KeyCode::None) input.SetKey(c.key, down);
            if (c.pad != engine::GamepadButton::None) input.SetGamepadButton(c.pad, down);
            w.scene->RunFrames(1);
        };
        press(true);
        press(false);
        float pressedAt = w.Now();
        game::CooldownSkill* pressed = w.Slot(c.slot);
        game::CooldownSkill* other = w.Slot(1 - c.slot);
        ASSERT_TRUE(pressed && other);
        // pressedAt is read after the press and release frames, so the start lies slightly before
        // it; 0.05 s allows for that.
        EXPECT_NEAR(pressed->cooldown._lastUsedTime, pressedAt, 0.05) << "the pressed slot's skill started";
        EXPECT_EQ(other->cooldown._lastUsedTime, 0) << "the other slot stayed unused";
    }
}

// A 6 s cooldown empties the fill and refills it linearly over 6 s of game time; the
// button stays unusable (and grey) until the cooldown is over, whatever the fill shows.
TEST(UIBtnSkill, CooldownFillRefillsLinearlyAndTheButtonStaysGreyUntilReady) {
    SkillButtons w;
    w.PlayAndWaitReady();
    UIBtnSkill* b = w.Button("SkillButton0");
    ASSERT_TRUE(b);
    game::CooldownSkill* dash = w.Slot(0);
    ASSERT_TRUE(dash);
    ASSERT_FLOAT_EQ(dash->cooldown.cooldownTime, 6) << "the shipped dash";
    EXPECT_TRUE(b->button()->interactable());
    EXPECT_FLOAT_EQ(b->_fill->fillAmount(), 1);
    w.Tap(b->object());
    const float t0 = w.Now();
    EXPECT_NEAR(dash->cooldown._lastUsedTime, t0, 1e-4);
    w.scene->RunFrames(1);
    EXPECT_FALSE(b->button()->interactable());
    EXPECT_EQ(b->_imgIcon->tint(), b->greyTint);
    for (float t : {1.5f, 3.0f, 4.5f}) {
        // Runs only what is left up to t: for 3.0 with 1.5 s gone, another 1.5 s. Frame rounding
        // therefore does not add up.
        w.scene->RunSeconds(t - (w.Now() - t0));
        SCOPED_TRACE(t);
        // Expected from the time really elapsed: 3 s of 6 gives 0.5.
        EXPECT_NEAR(b->_fill->fillAmount(), (w.Now() - t0) / 6, 0.01);
        EXPECT_FALSE(b->button()->interactable());
    }
    // A disturbed fill does not make the button usable early.
    b->_fill->setFillAmount(1);
    // Brings the elapsed time to about 5.5 s, still short of 6 although the fill was set to full.
    w.scene->RunSeconds(1);
    EXPECT_FALSE(b->button()->interactable());
    // Stops at about 6.05 s, leaving a little room past 6 for the button to be updated.
    w.scene->RunSeconds(6.05f - (w.Now() - t0));
    EXPECT_FLOAT_EQ(b->_fill->fillAmount(), 1);
    EXPECT_TRUE(b->button()->interactable());
    EXPECT_EQ(b->_imgIcon->tint(), engine::Color::white());
}

TEST(UIBtnSkill, GreyWhileTheSkillsOwnConditionFailsEvenOffCooldown) {
    SkillButtons w;
    w.content.Write("Tests/Gate.json", R"({"components": [{"type": "SO_Skill", "skillEnum": "Jump",
        "icon": "Skills/Icons/Jump", "skill": "Tests/GateSkill"}]})");
    w.content.Write("Tests/GateSkill.json", R"({"components": [{"type": "GatedSkill", "cooldown": {"cooldownTime": 1}}]})");
    w.skills().EquipSkill(w.resources->Load<game::SO_Skill>("Tests/Gate"), 0);
    w.PlayAndWaitReady();
    UIBtnSkill* b = w.Button("SkillButton0");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->_imgIcon->sprite(), "Skills/Icons/Jump");
    GatedSkill::open() = false;
    w.scene->RunFrames(1);
    // The 1 s cooldown ended long ago, so only the closed gate can hold the button back.
    EXPECT_FALSE(b->button()->interactable());
    w.Tap(b->object());
    EXPECT_EQ(w.Slot(0)->cooldown._lastUsedTime, 0) << "a grey button starts nothing";
    GatedSkill::open() = true;
    w.scene->RunFrames(1);
    EXPECT_TRUE(b->button()->interactable());
    // Outside a race every button looks ready.
    GatedSkill::open() = false;
    w.gameC->Lose();
    w.scene->RunFrames(1);
    // The gate is still closed here, so the state comes from the race being over.
    EXPECT_TRUE(b->button()->interactable());
    EXPECT_FLOAT_EQ(b->_fill->fillAmount(), 1);
    // The flag is static, so later tests would otherwise start with the gate closed.
    GatedSkill::open() = true;
}

TEST(UIBtnSkill, HoldingOnTheHomeScreenDescribesTheSkillOnlyThere) {
    // Starts before the world is built, so the single pop counted below covers everything from
    // start-up on.
    enginetest::TraceCapture trace;
    SkillButtons w;
    UIBtnSkill* b = w.Button("SkillSlot0");
    ASSERT_TRUE(b);
    auto& es = engine::EventSystem::Of(*w.scene);
    // Pressed and not yet released, which is the hold; the description must show without a frame
    // running.
    es.SimulatePress(b->object(), 4);
    EXPECT_TRUE(w.home->skillDescription->activeSelf());
    // The skill holds a translation key, not the text to show.
    const std::string key = w.skills().GetSkill(0)->skillDescription;
    EXPECT_EQ(w.home->tSkillDescr->text(), w.root->i18nManager()->Get(key)) << "the text in the player's language";
    // Fails if the raw key is shown in place of a translation.
    EXPECT_NE(w.home->tSkillDescr->text(), key);
    int pops = 0;
    for (auto& s : trace.Lines("sound"))
        if (s["name"] == "Pop") {
            ++pops;
            EXPECT_FLOAT_EQ(s["volume"].get<float>(), 0.5f);
        }
    EXPECT_EQ(pops, 1);
    es.SimulateRelease(b->object(), 4);
    EXPECT_FALSE(w.home->skillDescription->activeSelf());
    EXPECT_EQ(w.skills().GetSkill(0)->id(), game::SkillID::Dash) << "holding starts nothing";
    // Still 0 after the release, so letting go over the button did not count as a use.
    EXPECT_EQ(w.Slot(0)->cooldown._lastUsedTime, 0);
    // During a race a held skill button shows no description.
    w.PlayAndWaitReady();
    UIBtnSkill* g = w.Button("SkillButton0");
    es.SimulatePress(g->object(), 4);
    EXPECT_FALSE(w.home->skillDescription->activeSelf());
    es.SimulateRelease(g->object(), 4);
}

}  // namespace
