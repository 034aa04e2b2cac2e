#include "engine/app/Systems.h"

#include "engine/app/Engine.h"

namespace engine {

void InstallEngineSystems(Scene& scene, Platform& platform, const EngineConfig& config) {
    (void)scene;
    (void)platform;
    (void)config;
    // One line per system, each added by its module.
}

}  // namespace engine
