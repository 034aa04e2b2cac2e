#pragma once

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace game {

class BVManager;

/// Start-up hook of the SDK layer: creates the root object from the "BVManager" template
/// before the game scene loads. When the template cannot be read (its errors name the file
/// and field) the root is built with every service at its construction defaults.
class BVBootstrapper {
public:
    /// The live root (created on the first call).
    static BVManager* ExecuteBVManager(engine::Scene& scene);
    /// A root with all services and a default BVConfig child, built in `assets` (no callbacks there).
    static engine::SceneObject* BuildDefaultRoot(engine::Scene& assets);
};

}  // namespace game
