#include <gtest/gtest.h>

#include "SkillTestKit.h"
#include "game/skills/SO_Character.h"
#include "game/skills/SO_Skill.h"
#include "support/LogCapture.h"

using namespace game;
using enginetest::LogCapture;
using skilltest::Calls;

namespace {

class SkillSlots : public skilltest::SkillFixture {
protected:
    std::vector<std::string> events;
    // Records only from this call on, so equips done before it as preparation stay out of
    // `events`. Both handlers write to one list, which keeps equips and unequips in their true
    // order.
    void Watch() {
        manager->OnEquipSkill.Add([this](int i) { events.push_back("equip " + std::to_string(i)); });
        manager->OnUnEquipSkill.Add([this](int i) { events.push_back("unequip " + std::to_string(i)); });
    }
    // Only the skill list is filled in. A skill's position in it is the slot it is meant for.
    SO_Character& Character(std::vector<SkillID> skills) {
        auto* c = scene->CreateObject("Character")->AddComponent<SO_Character>();
        c->Skills = std::move(skills);
        return *c;
    }
};

TEST_F(SkillSlots, EquipPlacesANamedOwnedSkillUnderTheFolder) {
    ASSERT_EQ(manager->NbSlots(), 2);
    engine::SceneObject* folder = manager->folderEquipedSkills();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->name(), "EquipedSkills");
    EXPECT_EQ(folder->transform().parent(), &manager->transform());
    EXPECT_EQ(folder->transform().localPosition(), engine::Vector3(0, 0, 0));

    Watch();
    manager->EquipSkill(SO(SkillID::Jump), 1);
    Skill* s = manager->GetSkill(1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->object().name(), "SkillProbe");
    EXPECT_EQ(s->transform().parent(), &folder->transform());
    // Racer at (3, 0, 4) plus the template's (0, 1, 0) gives (3, 1, 4); the folder sits at the
    // racer's origin and adds nothing.
    EXPECT_EQ(s->transform().position(), engine::Vector3(3, 1, 4)) << "the template's local placement, from the racer";
    EXPECT_EQ(s->id(), SkillID::Jump);
    EXPECT_EQ(s->Owner(), owner);
    EXPECT_EQ(manager->GetSkillSO(1), SO(SkillID::Jump));
    EXPECT_EQ(manager->GetSkill(0), nullptr);
    EXPECT_EQ(manager->GetSkillSO(0), nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"equip 1"});

    // The creation hook runs before the owner is known, the first-frame step after.
    scene->RunFrames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake owner=none", "Start owner=set"}));
}

TEST_F(SkillSlots, EquippingAnOccupiedSlotReplacesWithAWarningAndOnlyAnEquipEvent) {
    manager->EquipSkill(SO(SkillID::Jump), 0);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<Skill> old = manager->GetSkill(0);
    Watch();
    LogCapture log;
    manager->EquipSkill(SO(SkillID::Dash), 0);
    EXPECT_EQ(log.Count("You have overrided a skill SkillProbe, was it intentionnal ?"), 1);
    // No unequip event comes first, so a listener must take an equip as replacing whatever the
    // slot held.
    EXPECT_EQ(events, std::vector<std::string>{"equip 0"});
    EXPECT_EQ(manager->GetSkill(0)->id(), SkillID::Dash);
    EXPECT_TRUE(old) << "removed at the end of the frame";
    scene->RunFrames(1);
    EXPECT_FALSE(old);
}

TEST_F(SkillSlots, RefusedOperationsSayWhyAndChangeNothing) {
    manager->EquipSkill(SO(SkillID::Jump), 0);
    Watch();
    // EquipSkill returns nothing, so its rows return false by hand to share the table; for them
    // the log line and the untouched slots are the real check.
    struct Case {
        const char* what;
        std::function<bool()> run;
        bool result;
        engine::LogLevel level;
        std::string line;
    } cases[] = {
        {"equip below range", [&] { manager->EquipSkill(SO(SkillID::Dash), -1); return false; }, false,
         engine::LogLevel::Error, "prevent outOfBound"},
        {"equip above range", [&] { manager->EquipSkill(SO(SkillID::Dash), 2); return false; }, false,
         engine::LogLevel::Error, "prevent outOfBound"},
        {"unequip out of range", [&] { return manager->UnEquipSkill(5); }, false, engine::LogLevel::Info,
         "SkillManager : Prevent out of bound"},
        {"unequip missing id", [&] { return manager->UnEquipSkill(SkillID::Convert); }, false,
         engine::LogLevel::Error, "HaveNotFound skill Convert on Racer1 (SkillTestOwner)"},
        {"start empty slot", [&] { return manager->TryStartSkill(1); }, false, engine::LogLevel::Error,
         "[SkillManager] Racer1 (SkillTestOwner) Cant get skill at index 1"},
        {"id not in catalogue", [&] { manager->EquipSkill(SO(SkillID::Duplicate), 1); return false; }, false,
         engine::LogLevel::Warning, "Cant find skill Duplicate. Is it added toManagerSkillData's dictionary ?"},
    };
    // With two slots, -1 and 2 are the nearest indexes out of range. The uncatalogued id is
    // reported by the lookup inside SO(), so EquipSkill must take the failed lookup without adding
    // a line.
    for (auto& k : cases) {
        LogCapture log;
        EXPECT_EQ(k.run(), k.result) << k.what;
        ASSERT_EQ(log.lines.size(), 1u) << k.what;
        EXPECT_EQ(log.lines[0].level, k.level) << k.what;
        EXPECT_EQ(log.lines[0].text, k.line) << k.what;
    }
    LogCapture log;
    // An empty slot in range also gives false, but unlike the refusals above it logs nothing.
    EXPECT_FALSE(manager->UnEquipSkill(1)) << "already empty";
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(manager->GetSkill(0)->id(), SkillID::Jump);
    EXPECT_EQ(manager->GetSkill(1), nullptr);
}

TEST_F(SkillSlots, UnequipEmptiesTheSlotFiresOnceAndDestroysAtFrameEnd) {
    manager->EquipSkill(SO(SkillID::Dash), 0);
    manager->EquipSkill(SO(SkillID::Jump), 1);
    engine::Ref<Skill> jump = manager->GetSkill(1);
    Watch();
    EXPECT_TRUE(manager->UnEquipSkill(SkillID::Jump));
    EXPECT_EQ(manager->GetSkill(1), nullptr);
    EXPECT_EQ(manager->GetSkillSO(1), nullptr);
    EXPECT_FALSE(manager->IsEquiped(SkillID::Jump));
    EXPECT_FALSE(manager->UnEquipSkill(1));
    EXPECT_EQ(events, std::vector<std::string>{"unequip 1"});
    scene->RunFrames(1);
    EXPECT_FALSE(jump);
}

TEST_F(SkillSlots, LookupsFindTheLowestLiveSlotAndNeverNone) {
    EXPECT_FALSE(manager->IsEquiped(SkillID::NONE)) << "empty slots are not NONE skills";
    manager->EquipSkill(SO(SkillID::Jump), 0);
    // Puts the id NONE on a live skill, so the lookup has to turn NONE away itself rather than
    // just skip empty slots.
    manager->GetSkill(0)->setId(SkillID::NONE);
    EXPECT_FALSE(manager->IsEquiped(SkillID::NONE));
    manager->EquipSkill(SO(SkillID::Dash), 0);
    manager->EquipSkill(SO(SkillID::Dash), 1);
    EXPECT_TRUE(manager->IsEquiped(SkillID::Dash));
    EXPECT_EQ(manager->GetSkillIndex(SkillID::Dash), 0);
    EXPECT_EQ(manager->GetSkillIndex(SkillID::Jump), -1);
}

TEST_F(SkillSlots, TryStartSkillTestsThenStarts) {
    manager->EquipSkill(SO(SkillID::Jump), 0);
    // A new skill counts as last used at time 0, not at its equip, so with a cooldown of 3 it is
    // ready once game time reaches 3.
    EXPECT_FALSE(manager->TryStartSkill(0)) << "cooldown 3 not yet reached";
    scene->RunSeconds(3);
    EXPECT_TRUE(manager->TryStartSkill(0));
    // SkillProbe stops as soon as it starts, so this refusal comes from the fresh cooldown and not
    // from a skill still running.
    EXPECT_FALSE(manager->TryStartSkill(0));
}

TEST_F(SkillSlots, ReequippingACharacterUnequipsHighestFirstThenEquipsInOrder) {
    manager->EquipCharacterSkills(Character({SkillID::Dash, SkillID::Jump}));
    EXPECT_EQ(manager->GetSkill(0)->id(), SkillID::Dash);
    EXPECT_EQ(manager->GetSkill(1)->id(), SkillID::Jump);
    Watch();
    manager->EquipCharacterSkills(Character({SkillID::Jump}));
    // Both slots are emptied, 1 before 0, before anything is equipped, so the new skill lands in a
    // free slot.
    EXPECT_EQ(events, (std::vector<std::string>{"unequip 1", "unequip 0", "equip 0"}));
    EXPECT_EQ(manager->GetSkill(0)->id(), SkillID::Jump);
    EXPECT_EQ(manager->GetSkill(1), nullptr) << "a one-skill character leaves slot 1 empty";
}

TEST_F(SkillSlots, CharacterSkillsBeyondTheSlotsOrOutsideTheCatalogueAreSkipped) {
    LogCapture log;
    manager->EquipCharacterSkills(Character({SkillID::Convert, SkillID::Jump, SkillID::Dash, SkillID::Dash}));
    // Four skills for two slots: indexes 2 and 3 are refused, one line each.
    EXPECT_EQ(log.Count("prevent outOfBound"), 2);
    EXPECT_EQ(log.Count("Cant find skill Convert. Is it added toManagerSkillData's dictionary ?"), 1);
    // The unknown skill at index 0 leaves a gap; Jump keeps slot 1 and does not move down.
    EXPECT_EQ(manager->GetSkill(0), nullptr);
    EXPECT_EQ(manager->GetSkill(1)->id(), SkillID::Jump);
}

TEST_F(SkillSlots, AnAssetWhoseTemplateDoesNotLoadLeavesTheSlotAndSaysWhich) {
    manager->EquipSkill(SO(SkillID::Jump), 0);
    Watch();
    LogCapture log;
    manager->EquipSkill(SO(SkillID::Magnet), 0);
    EXPECT_TRUE(log.Contains("SO_Skill Magnet (Magnet): field \"skill\": template \"Skills/Templates/Missing\""));
    // The template is resolved before the old skill is touched, so a failed equip keeps slot 0 as
    // it was.
    EXPECT_EQ(manager->GetSkill(0)->id(), SkillID::Jump);
    EXPECT_TRUE(events.empty());
}

TEST_F(SkillSlots, SlotCountComesFromContent) {
    content.Write("Racers/ThreeSlots.json",
                  R"({"components": [{"type": "SkillManager", "_arrSkills": [{}, {}, {}]}]})");
    auto* proto = resources->Load<SkillManager>("Racers/ThreeSlots");
    ASSERT_NE(proto, nullptr);
    SkillManager* m = scene->Instantiate(*proto);
    EXPECT_EQ(m->NbSlots(), 3);
    // Index 2 would be refused by a manager with the default two slots.
    m->EquipSkill(SO(SkillID::Jump), 2);
    EXPECT_EQ(m->GetSkill(2)->transform().parent(), &m->folderEquipedSkills()->transform());
}

// ---- catalogue ----------------------------------------------------------------------

class SkillCatalogue : public skilltest::SkillFixture {};

TEST_F(SkillCatalogue, ReadsTheAssetsOfItsFolderButNotTheTemplates) {
    EXPECT_EQ(ManagerSkillData::Instance(), catalogue);
    // Dash, Jump and Magnet count, Magnet even though its template is missing; the two files under
    // Templates do not.
    ASSERT_EQ(catalogue->dictSkills.size(), 3u);
    EXPECT_EQ(SO(SkillID::Dash)->object().name(), "Dash");
    EXPECT_EQ(SO(SkillID::Dash)->Name(), "n");
    EXPECT_EQ(SO(SkillID::Dash)->Desc(), "d");
}

TEST_F(SkillCatalogue, NewestCatalogueWinsAndADestroyedOneIsGone) {
    auto* second = scene->CreateObject("Other")->AddComponent<ManagerSkillData>();
    second->_folder.clear();
    EXPECT_EQ(ManagerSkillData::Instance(), second);
    scene->Destroy(&second->object());
    scene->RunFrames(1);
    // The fixture's catalogue does not take over again when the newer one is destroyed.
    EXPECT_EQ(ManagerSkillData::Instance(), nullptr);
    LogCapture log;
    EXPECT_EQ(ManagerSkillData::GetSkillSO(SkillID::Dash), nullptr);
    EXPECT_EQ(log.Count("Cant find skill Dash. Is it added toManagerSkillData's dictionary ?"), 1);
}

/// Reads the catalogue in its own creation hook.
class SkillCatalogueReader : public BVBehaviour {
public:
    bool sawDash = false;
    void Awake() override {
        BVBehaviour::Awake();
        sawDash = ManagerSkillData::Instance() && ManagerSkillData::Instance()->dictSkills.count(SkillID::Dash);
    }
};
LUMBER_COMPONENT(SkillCatalogueReader);

TEST_F(SkillCatalogue, ItsCreationRunsBeforeTheOthersInTheSameInstantiate) {
    // Without this the reader would find the fixture's catalogue and the test would pass in any
    // order.
    scene->Destroy(&catalogue->object());
    scene->RunFrames(1);
    // The reader sits on the root and the catalogue on a child, so creating parents before
    // children would run the reader too early.
    content.Write("Scenes/SkillBoot.json", R"({"components": [{"type": "SkillCatalogueReader"}],
        "children": [{"name": "Catalogue", "components": [{"type": "ManagerSkillData"}]}]})");
    auto* proto = resources->Load<SkillCatalogueReader>("Scenes/SkillBoot");
    ASSERT_NE(proto, nullptr);
    SkillCatalogueReader* reader = scene->Instantiate(*proto);
    EXPECT_TRUE(reader->sawDash);
}

}  // namespace
