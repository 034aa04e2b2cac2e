#pragma once
#include <memory>

#include "engine/content/LayerTable.h"
#include "engine/core/SceneSystem.h"
#include "engine/math/Vector3.h"

namespace engine {

class Scene;
class KinematicCharacterMotor;
namespace physics_detail {
struct WorldImpl;
}

/// The scene's physics: every collider and body, stepped at the fixed step. One step
/// runs the registered character motors, then the body simulation, then writes dynamic
/// poses to their transforms, then delivers trigger enter/exit and collision enter to the
/// components of both objects (and of the bodies they belong to).
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    /// The scene's world, created on first use.
    static PhysicsWorld& Of(Scene& scene);

    Vector3 gravity() const;
    void setGravity(Vector3 g);

    /// The layer names and collision matrix in use: the scene's content table when it has
    /// resources, else one of this world's own where every layer collides with every layer.
    LayerTable& layers();
    /// Changes one pair of the matrix and applies it to existing colliders.
    void SetLayerCollision(int a, int b, bool collide);
    /// Re-applies the matrix after `layers()` was edited directly.
    void RefreshLayers();

    /// Motors stepped by this world (each only while its component is enabled).
    void RegisterMotor(KinematicCharacterMotor& motor);
    void UnregisterMotor(KinematicCharacterMotor& motor);
    bool IsRegistered(const KinematicCharacterMotor& motor) const;

    /// One physics step of `dt` seconds (the scene calls it at the fixed step).
    void Step(float dt);

    /// Counts for tests and benchmarks.
    int bodyCount() const;
    int colliderCount() const;
    int awakeBodyCount() const;

    void OnFixedStep(Scene&, float dt) override { Step(dt); }
    void OnShutdown(Scene&) override;
    /// After the other systems' fixed-step hooks (tweens advanced in the step come first).
    int order() const override { return 100; }

    physics_detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace engine
