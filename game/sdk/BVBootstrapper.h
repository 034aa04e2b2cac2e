#pragma once

namespace engine {
class Scene;
}

namespace game {

class BVManager;

/// Start-up hook of the SDK layer: creates the root object from the "BVManager" template
/// before the game scene loads.
class BVBootstrapper {
public:
    static BVManager* ExecuteBVManager(engine::Scene& scene);
};

}  // namespace game
