#pragma once
#include <memory>

#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

/// The entity the user has locked, as skills read it (the boomerang and push/pull aim at
/// it). The target lock of the scene provides it; skills never see the lock itself.
class ILockTargetSource {
public:
    virtual ~ILockTargetSource() = default;

    /// Scene object of the locked entity; null while nothing is locked.
    virtual engine::SceneObject* lockedObject() const = 0;
    /// The point the lock aims at (the entity's aim anchor); null while nothing is locked.
    virtual engine::Transform* lockedAimPoint() const = 0;

    /// The scene's lock, or null when the scene has none (or it was destroyed).
    static ILockTargetSource* Current();
    /// Called by the provider on creation; `owner` ties the slot to its life.
    static void SetCurrent(ILockTargetSource* source, const engine::Object* owner);
};

}  // namespace game
