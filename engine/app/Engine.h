#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/storage/Preferences.h"

namespace engine {

struct EngineConfig {
    /// No window, no audio device, simulated clock.
    bool headless = true;
    /// Simulated frame rate (frame time 1/fps).
    float fps = 60;
    std::uint64_t seed = 1;
    std::filesystem::path contentDir = "content";
    /// Where preferences (and screenshots, analytics) live; empty keeps preferences in memory.
    std::filesystem::path dataDir;
    bool developmentBuild = false;
    /// Report no network reachability (the no-internet overlay shows).
    bool offline = false;
    int windowWidth = 540;
    int windowHeight = 1168;
};

/// One running game: content, preferences, platform facilities and the scene, with the
/// frame clock (simulated when headless, the wall clock otherwise).
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();

    const EngineConfig& config() const { return config_; }
    Scene& scene() { return *scene_; }
    Resources& resources() { return *resources_; }
    Preferences& preferences() { return *preferences_; }
    Platform& platform() { return *platform_; }

    /// Runs one frame on the configured clock.
    void Step();
    /// Frames until the platform asks to quit or the limits are reached (0 = no limit).
    void Run(long maxFrames = 0, double maxGameSeconds = 0);
    /// Ends the run: quit callbacks and destruction of every object.
    void Shutdown();
    /// Ends the run of a process that exits right after: the quit callbacks run (they save
    /// progress) and the preferences are stored and closed, but nothing is destroyed. Shutdown
    /// does nothing afterwards; leak checks need Shutdown instead.
    void FinishForExit();

    /// Default data directory: $XDG_DATA_HOME/lumberlane (or ~/.local/share/lumberlane).
    static std::filesystem::path DefaultDataDir();

private:
    EngineConfig config_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<Preferences> preferences_;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<Scene> scene_;
    double lastRealTime_ = -1;
    bool shutdown_ = false;
};

}  // namespace engine
