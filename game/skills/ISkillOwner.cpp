/*
 * Builds an owner's text form and ties a handle to the life of the engine object behind the
 * interface.
 */
#include "game/skills/ISkillOwner.h"

#include "engine/core/Component.h"

namespace game {

std::string ISkillOwner::ToString() const {
    std::string text = gameObject().name();
    if (auto* c = dynamic_cast<const engine::Component*>(this)) text += " (" + c->typeName() + ")";
    return text;
}

std::string SkillOwnerText(const ISkillOwner* owner) { return owner ? owner->ToString() : std::string(); }

SkillOwnerRef::SkillOwnerRef(ISkillOwner* owner) : _owner(owner) {
    // An owner that is no engine object gets no life record, and get() then returns the pointer
    // unchecked.
    if (auto* o = dynamic_cast<engine::Object*>(owner)) _life = o->life();
}

}  // namespace game
