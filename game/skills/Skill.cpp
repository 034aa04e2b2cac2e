#include "game/skills/Skill.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/Game.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"

namespace game {

LUMBER_COMPONENT(Skill);

bool Skill::TryStart() {
    if (!IsStartConditionValid()) return false;
    StartSkill();
    return true;
}

void Skill::Stop() {
    engine::Log::Info("<color=#FF4A4A>Stop</color> skill | " + typeName() + " | Owner = " + OwnerName());
}

bool Skill::IsStartConditionValid() { return true; }

void Skill::StartSkill() {
    Game* g = game();
    if (!g || g->state() != Game::States::Playing) return;
    if (!sound.empty()) {
        BVManager* sdk = bvManager();
        if (SoundManager* sm = sdk ? sdk->soundManager() : nullptr)
            sm->PlayEffect(sound, volume, 1.0f, &transform(), 20.0f, false, "", 0.03f);
    }
    engine::Log::Info("<color=#38E54D>Start</color> skill | " + typeName() + " | Owner = " + OwnerName());
}

std::string Skill::OwnerName() const {
    ISkillOwner* o = Owner();
    return o ? o->gameObject().name() : std::string();
}

}  // namespace game
