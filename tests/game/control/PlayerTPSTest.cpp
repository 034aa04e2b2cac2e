/*
 * Checks the racer's character model and the touch controls around it. The model tests call the
 * racer directly, then inspect the skills, painted renderers and parts that the new model brought,
 * stepping a frame before they expect a replaced model to be gone. The control tests press a
 * button by name, call its manager or switch the game state, and read the controller's vertical
 * speed or the active flags of the UI objects. The input managers are reached through their static
 * instances, of which the first one created has to stay.
 */
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "game/arena/TeamSetter.h"
#include "game/control/CharacterTPS.h"
#include "game/control/ButtonManagerTPS.h"
#include "game/control/ButtonEventHandler.h"
#include "game/control/ControlSceneFixture.h"
#include "game/skills/SO_Character.h"
#include "game/skills/SkillManager.h"

namespace controltest {
namespace {

using game::Game;

class ControlRacer : public ControlScene {};

// Searches depth first for an exact name, starting with `t` itself. A node without children and
// with another name ends its branch with false.
bool HasPart(const engine::Transform& t, const std::string& name) {
    if (t.object().name() == name) return true;
    for (int i = 0; i < t.childCount(); ++i)
        if (HasPart(*t.GetChild(i), name)) return true;
    return false;
}

TEST_F(ControlRacer, SelectingACharacterReplacesTheModelAndReequipsSkills) {
    auto* builder = resources->Load<game::SO_Character>("Characters/Character1");
    ASSERT_NE(builder, nullptr);
    game::SkillManager* sm = racer->skillManager();
    ASSERT_NE(sm, nullptr);
    // This first selection comes before the handlers are added, so `events` records only the
    // second one.
    racer->SetCharacter(*builder);
    Step();
    std::vector<std::string> events;
    sm->OnUnEquipSkill.Add([&](int i) { events.push_back("un" + std::to_string(i)); });
    sm->OnEquipSkill.Add([&](int i) { events.push_back("eq" + std::to_string(i)); });

    game::CharacterTPS* before = racer->character();
    // The Ref turns false once the object is destroyed, which a plain pointer could not show.
    // `before` is only compared from here on.
    engine::Ref<engine::SceneObject> oldModel = &before->object();
    racer->SetCharacter(*builder);  // the same character again: a new instance all the same
    game::CharacterTPS* after = racer->character();
    ASSERT_NE(after, before);
    EXPECT_EQ(racer->animator(), after->animator());
    // Skills come off from the last slot to the first and go back on from first to last. Comparing
    // the whole list also catches a slot that is handled twice.
    EXPECT_EQ(events, (std::vector<std::string>{"un1", "un0", "eq0", "eq1"}));
    Step();
    EXPECT_FALSE(oldModel);
    EXPECT_TRUE(after->transform().IsChildOf(racer->transform()));
    // The new model's body wears the team colour; the racer's own marker keeps it too.
    auto* ts = racer->GetComponent<game::TeamSetter>();
    std::vector<std::string> painted;
    for (auto& r : ts->_teamRenderers) {
        ASSERT_TRUE(r);
        bool inModel = r->transform().IsChildOf(after->transform());
        painted.push_back((inModel ? "model/" : "racer/") + r->object().name());
    }
    // The exact list fails on a renderer left over from the old model, on a duplicate and on a
    // changed order.
    EXPECT_EQ(painted, (std::vector<std::string>{"racer/Ring", "model/Body"}));
}

TEST_F(ControlRacer, EveryCharacterModelLoadsWithItsAnimatedParts) {
    for (auto* c : game::SO_Character::LoadAll(*resources)) {
        // A model that fails to load ends the test, while missing parts are only recorded, so one
        // run lists each part a model lacks.
        ASSERT_TRUE(racer->SetCharacterModel(c->Model)) << c->Model;
        game::CharacterTPS* ch = racer->character();
        ASSERT_NE(ch->animator(), nullptr) << c->Model;
        for (const char* part : {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"})
            EXPECT_TRUE(HasPart(ch->object().transform(), part)) << c->Model << " " << part;
        Step();
    }
    EXPECT_FALSE(log.Contains("error"));
}

TEST_F(ControlRacer, UserRacerRunsOnItsTeamLayer) {
    // The layer is looked up by name, so renumbering the layers does not break the test.
    EXPECT_EQ(racer->object().layer(), resources->layers().NameToLayer("RacerRed"));
}

TEST_F(ControlRacer, JumpButtonJumpsOnPressEveryTime) {
    Play();
    Step(5);
    ASSERT_TRUE(input().PressButton(*scene, "JumpButton"));
    Step();  // pointer-down now
    // A jump starts at 20 and gravity may already have acted in this frame, hence a lower bound
    // instead of an exact value.
    EXPECT_GT(controller->currentGravity(), 15);
    Step(60);  // release (next frame) does nothing; land again
    ASSERT_TRUE(racer->Motor()->groundingStatus().isStableOnGround);
    // The second press, after landing, shows that the first press and release left the button
    // ready to fire again.
    ASSERT_TRUE(input().PressButton(*scene, "JumpButton"));
    Step();
    EXPECT_GT(controller->currentGravity(), 15);
}

TEST_F(ControlRacer, InteractButtonTakesTheJumpButtonsPlaceAndBack) {
    game::ButtonManagerTPS* b = game::ButtonManagerTPS::Instance();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->bInterract->object().activeSelf());
    b->SetInterract(true);
    EXPECT_TRUE(b->bInterract->object().activeSelf());
    // The two buttons share one place, so exactly one of them may be active after each call.
    EXPECT_FALSE(b->bJump->object().activeSelf());
    b->SetInterract(false);
    EXPECT_FALSE(b->bInterract->object().activeSelf());
    EXPECT_TRUE(b->bJump->object().activeSelf());
}

TEST_F(ControlRacer, JoystickShowsOnlyWhilePlaying) {
    game::JoystickManagerTPS* j = game::JoystickManagerTPS::Instance();
    EXPECT_FALSE(j->moveJoystick->object().activeSelf());
    Play();
    EXPECT_TRUE(j->moveJoystick->object().activeSelf());
    gameC->setState(Game::States::Lose);
    Step();
    EXPECT_FALSE(j->moveJoystick->object().activeSelf());
}

TEST_F(ControlRacer, SecondInputManagersWarnAndTheFirstStays) {
    game::JoystickManagerTPS* first = game::JoystickManagerTPS::Instance();
    game::ButtonManagerTPS* firstB = game::ButtonManagerTPS::Instance();
    scene->CreateObject("Extra")->AddComponent<game::JoystickManagerTPS>();
    scene->CreateObject("ExtraB")->AddComponent<game::ButtonManagerTPS>();
    EXPECT_EQ(game::JoystickManagerTPS::Instance(), first);
    EXPECT_EQ(game::ButtonManagerTPS::Instance(), firstB);
    // The warning is matched by its full text, so rewording it in the manager means changing it
    // here too. A count of 1 also rules out a repeated warning.
    EXPECT_EQ(log.Count("Huh... it seems you have two instance of JoystickManagerTPS."), 1);
    EXPECT_EQ(log.Count("Huh... it seems you have two instance of ButtonManagerTPS."), 1);
}

}  // namespace
}  // namespace controltest
