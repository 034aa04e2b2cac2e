#pragma once
#include <string>
#include <vector>

#include "game/core/BVBehaviour.h"
#include "game/skills/SkillID.h"

namespace engine {
class Resources;
}

namespace game {

/// Data asset describing one playable character: content/Characters/Character<n>.json,
/// whose root carries this component.
class SO_Character : public BVBehaviour {
public:
    /// Display name.
    std::string Name;
    /// The character's skills; element i goes into slot i.
    std::vector<SkillID> Skills;
    /// Resource path of the character's visual model template.
    std::string Model;
    /// Sprite resource path of the character's portrait (the selection screen).
    std::string Icon;

    /// Characters/Character0, Character1, ... up to the first missing number, in order.
    static std::vector<SO_Character*> LoadAll(engine::Resources& resources);
    /// Resource path of character number `index`.
    static std::string PathOf(int index);

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("name", &SO_Character::Name);
        r.Field("skills", &SO_Character::Skills);
        r.Field("model", &SO_Character::Model);
        r.Field("icon", &SO_Character::Icon);
    }
};

}  // namespace game
