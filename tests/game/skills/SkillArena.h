#pragma once
// An arena scene over the shipped content whose racers own real skills from the shipped
// catalogue, driven through a recording controller or a real AI motor.
#include <string>

#include "engine/physics/CharacterMotor.h"
#include "game/ai/MovementController.h"
#include "game/skills/ISkillOwner.h"
#include "game/skills/ISkilledCharacterController.h"
#include "game/skills/ManagerSkillData.h"
#include "game/skills/SkillManager.h"
#include "support/ArenaFixture.h"

namespace skilltest {

/// Records what skills ask of a controller.
class RecordingController : public game::BVBehaviour, public game::ISkilledCharacterController {
public:
    bool canMove() const override { return _canMove; }
    void setCanMove(bool v) override { _canMove = v; }
    bool isInputEnabled() const override { return inputEnabled; }
    void setIsInputEnabled(bool v) override { inputEnabled = v; }
    void AddOneFrameVelocity(engine::Vector3 v) override { oneFrame += v; }
    void SetCurrentGravity(float g) override { gravity = g; }
    void EnablePhysics(bool e) override { physics = e; }

    bool inputEnabled = true;
    engine::Vector3 oneFrame;
    float gravity = 0;
    bool physics = false;

private:
    bool _canMove = true;
};

/// A racer as skill owner: its parts are whatever the object carries.
class ArenaSkillOwner : public game::BVBehaviour, public game::ISkillOwner {
public:
    engine::SceneObject& gameObject() const override { return object(); }
    game::SkillManager* skillManager() const override { return GetComponent<game::SkillManager>(); }
    engine::KinematicCharacterMotor* Motor() const override { return GetComponent<engine::KinematicCharacterMotor>(); }
    game::ISkilledCharacterController* characterController() const override {
        return GetComponent<game::ISkilledCharacterController>();
    }
    engine::Animator* animator() const override { return nullptr; }
    game::TeamPlayer* teamPlayer() const override { return GetComponent<game::TeamPlayer>(); }
};

class SkillArena : public gametest::ArenaFixture {
protected:
    game::ManagerSkillData* catalogue = nullptr;

    void SetUp() override {
        ArenaFixture::SetUp();
        catalogue = scene->CreateObject("Catalogue")->AddComponent<game::ManagerSkillData>();
    }

    /// A racer with a recording controller (or, with `aiMotor`, an AI racer's switched-off
    /// motor and its real movement controller) and a skill manager.
    game::TeamPlayer* AddSkilledRacer(game::Team team, engine::Vector3 at, bool aiMotor = false, bool main = false) {
        game::TeamPlayer* tp = AddRacer(team, at, main);
        engine::SceneObject& r = tp->object();
        auto* motor = r.AddComponent<engine::KinematicCharacterMotor>();
        motor->SetCapsuleDimensions(0.4f, 1.8f, 0.9f);
        motor->setEnabled(false);
        if (aiMotor)
            r.AddComponent<game::MovementController>();
        else
            r.AddComponent<RecordingController>();
        auto* owner = r.AddComponent<ArenaSkillOwner>();
        r.AddComponent<game::SkillManager>()->setOwner(owner);
        return tp;
    }
    /// Equips the shipped skill `id` into slot 0, ready to start, and runs a frame so its
    /// first-frame hook ran.
    template <class T>
    T* Equip(game::TeamPlayer* racer, game::SkillID id) {
        auto* sm = racer->object().GetComponent<game::SkillManager>();
        sm->EquipSkill(game::ManagerSkillData::GetSkillSO(id), 0);
        auto* skill = dynamic_cast<T*>(sm->GetSkill(0));
        if (skill) skill->cooldown._lastUsedTime = -1000;
        Step();
        return skill;
    }
    RecordingController* Recorder(game::TeamPlayer* racer) { return racer->object().GetComponent<RecordingController>(); }
    /// Carries `plank` on `racer`'s back, settled by a few frames of follow.
    void Carry(game::TeamPlayer* racer, game::BridgePlank* plank) {
        plank->Pickup(*racer);
        Step(5);
    }
};

}  // namespace skilltest
