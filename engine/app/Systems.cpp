#include "engine/app/Systems.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void InstallEngineSystems(Scene& scene, Platform& platform, const EngineConfig& config) {
    TweenSystem::Of(scene);
    AudioSystem::Of(scene);  // opens the output device unless headless
    // Nothing plays a headless run's samples: its clips keep only their format and length.
    if (config.headless && scene.resources()) AudioClipLibrary::Of(*scene.resources()).setDecodeSamples(false);
    RenderWorld::Of(scene);
    Renderer& renderer = InstallRenderer(scene, platform, {config.windowWidth, config.windowHeight}, !config.headless);
    renderer.screenshotFolder = config.dataDir;
    scene.setNothingDraws(!renderer.hasDisplay());
    EventSystem::Of(scene);
    InputSystem::Of(scene).setUsesDevices(renderer.hasDisplay());
}

}  // namespace engine
