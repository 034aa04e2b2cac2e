#pragma once
#include <string>

#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"
#include "game/skills/SkillID.h"

namespace engine {
class Resources;
}

namespace game {

class Skill;

/// Data asset describing one skill kind: a template under content/Skills whose root
/// carries this component. The skill template itself is named by resource path and loaded
/// on first use, so a catalogue entry loads even while its skill template does not.
class SO_Skill : public BVBehaviour {
public:
    /// Which skill this asset describes; copied into the equipped skill's id.
    SkillID skillEnum = SkillID::NONE;
    /// Resource path of the skill template (its root carries the concrete Skill).
    std::string skill;

    /// Button icon (sprite resource path).
    const std::string& Icon() const { return icon; }
    /// Display name and description (localisation keys).
    const std::string& Name() const { return _name; }
    const std::string& Desc() const { return _desc; }

    /// The skill template's Skill, loaded from `skill` through `resources` on first call;
    /// null (error logged, naming this asset and the field) when it cannot be loaded.
    Skill* SkillTemplate(engine::Resources* resources);
    /// Sets the template directly (tests, generated content).
    void setSkillTemplate(Skill* t);

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("icon", &SO_Skill::icon);
        r.Field("skillEnum", &SO_Skill::skillEnum);
        r.Field("_name", &SO_Skill::_name);
        r.Field("_desc", &SO_Skill::_desc);
        r.Field("skill", &SO_Skill::skill);
    }

private:
    std::string icon;
    std::string _name;
    std::string _desc;
    engine::Ref<Skill> _template;
    bool _templateFailed = false;
};

}  // namespace game
