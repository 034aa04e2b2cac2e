#pragma once
#include "engine/core/Object.h"
#include "game/control/ITargetLockable.h"
#include "game/core/BVBehaviour.h"

namespace game {

/// A lockable entity: its own object, aimed at through an editor-set anchor.
///
/// Content: { "type": "EntityTargetableTPS", "_aimAnchor": "@AimAnchor" }
class EntityTargetableTPS : public BVBehaviour, public ITargetLockable {
public:
    engine::Ref<engine::Transform> _aimAnchor;

    engine::SceneObject* parent() const override { return &object(); }
    engine::Transform* aimAnchor() const override { return _aimAnchor.get(); }
    const std::shared_ptr<engine::Life>& life() const override { return BVBehaviour::life(); }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_aimAnchor", &EntityTargetableTPS::_aimAnchor);
    }
};

}  // namespace game
