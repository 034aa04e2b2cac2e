#pragma once
// Test skills, a test owner and a small game scene with a skill catalogue over temporary content.
#include <string>
#include <vector>

#include "engine/reflect/TypeRegistry.h"
#include "game/skills/CooldownSkill.h"
#include "game/skills/DurationCooldownSkill.h"
#include "game/skills/ISkillOwner.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SkillManager.h"
#include "support/GameFixture.h"

namespace skilltest {

/// Shared record of what the test skills saw.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}

/// An instant cooldown skill that notes whether its owner was known in its creation and first-frame hooks.
class SkillProbe : public game::CooldownSkill {
public:
    void Awake() override {
        CooldownSkill::Awake();
        Calls().push_back(std::string("Awake owner=") + (Owner() ? "set" : "none"));
    }
    void Start() override { Calls().push_back(std::string("Start owner=") + (Owner() ? "set" : "none")); }
    void StartSkill() override {
        CooldownSkill::StartSkill();
        Stop();
    }
    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
    }
};

/// A duration skill that stops itself when its time is up and counts the ends.
class SkillDurationProbe : public game::DurationCooldownSkill {
public:
    int ends = 0;
    void OnDurationEnd() override {
        ++ends;
        Stop();
    }
    template <class R>
    static void Reflect(R& r) {
        DurationCooldownSkill::Reflect(r);
    }
};

/// A racer stand-in: only its object and skill manager are real.
class SkillTestOwner : public game::BVBehaviour, public game::ISkillOwner {
public:
    engine::SceneObject& gameObject() const override { return object(); }
    game::SkillManager* skillManager() const override { return GetComponent<game::SkillManager>(); }
    engine::KinematicCharacterMotor* Motor() const override { return nullptr; }
    game::ISkilledCharacterController* characterController() const override { return nullptr; }
    engine::Animator* animator() const override { return nullptr; }
    game::TeamPlayer* teamPlayer() const override { return nullptr; }
};

/// Game scene plus catalogue: Dash (duration 2, cooldown 5) and Jump (cooldown 3) made of
/// the test skills, Magnet listed without a template file.
class SkillFixture : public gametest::GameFixture {
protected:
    game::ManagerSkillData* catalogue = nullptr;
    game::SkillManager* manager = nullptr;
    SkillTestOwner* owner = nullptr;

    void WriteSkill(const std::string& file, const std::string& id, const std::string& templatePath) {
        content.Write("Skills/" + file + ".json", R"({"components": [{"type": "SO_Skill", "skillEnum": ")" + id +
                                                     R"(", "_name": "n", "_desc": "d", "skill": ")" + templatePath +
                                                     R"("}]})");
    }
    void WriteContent() {
        WriteMaps(1);
        WriteSkill("Dash", "Dash", "Skills/Templates/Dash");
        WriteSkill("Jump", "Jump", "Skills/Templates/Jump");
        WriteSkill("Magnet", "Magnet", "Skills/Templates/Missing");
        content.Write("Skills/Templates/Dash.json",
                      R"({"components": [{"type": "SkillDurationProbe", "sound": "WooshSoft", "volume": 0.7,
                          "cooldown": {"cooldownTime": 5}, "_durationTimer": {"duration": 2}}]})");
        content.Write("Skills/Templates/Jump.json",
                      R"({"position": [0, 1, 0], "components": [{"type": "SkillProbe", "cooldown": {"cooldownTime": 3}}]})");
    }
    void SetUp() override {
        Calls().clear();
        WriteContent();
        Build();
        catalogue = scene->CreateObject("SkillCatalogue")->AddComponent<game::ManagerSkillData>();
        engine::SceneObject* r = scene->CreateObject("Racer1");
        r->transform().setPosition({3, 0, 4});
        owner = r->AddComponent<SkillTestOwner>();
        manager = r->AddComponent<game::SkillManager>();
        manager->setOwner(owner);
        scene->RunFrames(1);  // Game enters Home
    }
    void Play() { gameC->setState(game::Game::States::Playing); }
    game::SO_Skill* SO(game::SkillID id) { return game::ManagerSkillData::GetSkillSO(id); }
};

}  // namespace skilltest
