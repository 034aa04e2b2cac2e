#include "engine/app/Systems.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

void InstallEngineSystems(Scene& scene, Platform& platform, const EngineConfig& config) {
    (void)scene;
    (void)platform;
    (void)config;
    // One line per system, each added by its module.
    TweenSystem::Of(scene);
    AudioSystem::Of(scene);  // opens the output device unless headless
}

}  // namespace engine
