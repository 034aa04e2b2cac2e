#pragma once

namespace engine {

class Scene;
class Platform;
struct EngineConfig;

/// Adds the engine systems a running game needs (window, renderer, input, audio device...)
/// to the scene. Systems that components create on demand need no entry here.
void InstallEngineSystems(Scene& scene, Platform& platform, const EngineConfig& config);

}  // namespace engine
