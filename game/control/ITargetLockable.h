#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

/// What a lockable entity offers the target lock. Held through engine::Ref, so an entity
/// whose object was destroyed reads as none.
class ITargetLockable {
public:
    virtual ~ITargetLockable() = default;

    /// The entity's scene object (named in messages).
    virtual engine::SceneObject* parent() const = 0;
    /// The point the lock aims at and the reticle covers; null when unset.
    virtual engine::Transform* aimAnchor() const = 0;
    /// Liveness shared with the entity's component, for weak handles.
    virtual const std::shared_ptr<engine::Life>& life() const = 0;
};

/// Lockable entities as the lock and its providers hold them (weak handles).
using TargetLockableList = std::vector<engine::Ref<ITargetLockable>>;

}  // namespace game
