/*
 * Checks the shipped skill and character assets as data, without running a match. Each test
 * creates a catalogue in a bare scene over the real content folder, then goes through skill kinds
 * or characters and verifies that templates, texts, icons and skill slots resolve. The loops
 * follow the enum and the loaded list, so a new entry is checked as soon as it exists.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "SkillTestKit.h"
#include "engine/content/Resources.h"
#include "engine/render/SpriteLibrary.h"
#include "game/skills/SO_Character.h"
#include "game/skills/SO_Skill.h"
#include "support/LogCapture.h"

using namespace game;

namespace {

// The shipped skill assets, templates and characters, over the real content folder.
class SkillContent : public ::testing::Test {
protected:
    // Declared before the scene, which keeps a pointer to it: members are destroyed in reverse
    // order, so the resources outlive the scene.
    engine::Resources resources{LUMBER_CONTENT_DIR};
    engine::Scene scene;
    void SetUp() override { scene.setResources(&resources); }
    void TearDown() override { scene.Shutdown(); }
};

TEST_F(SkillContent, EverySkillKindHasAnAssetWithALoadableTemplateAndLocalisedTexts) {
    enginetest::LogCapture log;
    auto* catalogue = scene.CreateObject("Catalogue")->AddComponent<ManagerSkillData>();
    auto table = nlohmann::json::parse(*resources.LoadText("SDK/Localization"));
    for (const auto& [id, name] : engine::EnumNames<SkillID>::items) {
        if (id == SkillID::NONE) continue;
        SO_Skill* so = ManagerSkillData::GetSkillSO(id);
        ASSERT_NE(so, nullptr) << name;
        EXPECT_EQ(so->skillEnum, id);
        Skill* proto = so->SkillTemplate(&resources);
        ASSERT_NE(proto, nullptr) << name;
        EXPECT_NE(dynamic_cast<CooldownSkill*>(proto), nullptr) << name << ": every skill has a cooldown";
        EXPECT_GT(dynamic_cast<CooldownSkill*>(proto)->cooldown.cooldownTime, 0) << name;
        // Only skills that run for a time have this timer, so the others skip the check.
        if (auto* d = dynamic_cast<DurationCooldownSkill*>(proto)) {
            EXPECT_GT(d->_durationTimer.duration, 0) << name;
        }
        EXPECT_FALSE(so->Icon().empty()) << name;
        // Name and description are keys into the localisation table, not display text; only the
        // English table is checked.
        EXPECT_TRUE(table["en"].contains(so->Name())) << name;
        EXPECT_TRUE(table["en"].contains(so->Desc())) << name;
    }
    // A fixed number, used again in the icon test below; adding a skill kind means changing both.
    EXPECT_EQ(catalogue->dictSkills.size(), 8u);
    for (auto& l : log.lines) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
}

TEST_F(SkillContent, SixCharactersInOrderEachEquipTwoSkills) {
    scene.CreateObject("Catalogue")->AddComponent<ManagerSkillData>();
    std::vector<SO_Character*> characters = SO_Character::LoadAll(resources);
    ASSERT_GE(characters.size(), 6u);
    engine::SceneObject* racer = scene.CreateObject("Racer");
    auto* owner = racer->AddComponent<skilltest::SkillTestOwner>();
    auto* manager = racer->AddComponent<SkillManager>();
    manager->setOwner(owner);
    enginetest::LogCapture log;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        SO_Character* c = characters[i];
        // A character's place in the loaded list must match its numbered path, or an index would
        // select different characters by the two routes.
        EXPECT_EQ(c->object().name(), resources.Load<SO_Character>(SO_Character::PathOf(int(i)))->object().name());
        EXPECT_FALSE(c->Name.empty());
        EXPECT_EQ(c->Model, "Characters/Models/" + c->Name);
        ASSERT_EQ(c->Skills.size(), 2u) << c->Name;
        EXPECT_NE(c->Skills[0], c->Skills[1]) << c->Name;
        // The same manager is used for all characters, so each turn also checks that new skills
        // replace those of the character before.
        manager->EquipCharacterSkills(*c);
        for (int s = 0; s < 2; ++s) {
            ASSERT_NE(manager->GetSkill(s), nullptr) << c->Name << " slot " << s;
            EXPECT_EQ(manager->GetSkill(s)->id(), c->Skills[s]);
        }
    }
    // Stricter than the skill test above: a warning fails here too.
    for (auto& l : log.lines) EXPECT_EQ(l.level, engine::LogLevel::Info) << l.text;
}

// Every icon that a skill or character asset names is a PNG that loads, big enough for a
// button, each one its own picture; between them the characters use every skill kind.
TEST_F(SkillContent, EveryIconPathResolvesToADistinctPngAndEverySkillKindIsWorn) {
    scene.CreateObject("Catalogue")->AddComponent<ManagerSkillData>();
    std::vector<std::string> paths;
    for (const auto& [id, name] : engine::EnumNames<SkillID>::items)
        if (id != SkillID::NONE) paths.push_back(ManagerSkillData::GetSkillSO(id)->Icon());
    std::set<SkillID> worn;
    for (SO_Character* c : SO_Character::LoadAll(resources)) {
        EXPECT_EQ(c->Icon, "Characters/Icons/" + c->Name);
        paths.push_back(c->Icon);
        worn.insert(c->Skills.begin(), c->Skills.end());
    }
    EXPECT_EQ(worn.size(), 8u) << "a skill kind no character has";
    // Holds the full pixel data, so identical pictures collapse into one entry even under
    // different paths. With 8 skills and 6 characters, one repeat would give 13 pictures against
    // 14 paths.
    std::set<std::vector<std::uint8_t>> pictures;
    for (const std::string& p : paths) {
        const engine::SpriteLibrary::Sprite* s = engine::SpriteLibrary::Of(scene).Get(scene, p);
        ASSERT_NE(s, nullptr) << p;
        EXPECT_GE(s->width, 128) << p;
        EXPECT_EQ(s->width, s->height) << p;
        pictures.insert(s->rgba);
    }
    EXPECT_EQ(pictures.size(), paths.size()) << "two assets share one picture";
}

}  // namespace
