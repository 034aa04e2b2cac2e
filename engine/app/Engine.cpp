/*
 * Builds one running game from its configuration, drives its frames and ends it. The constructor
 * loads content and preferences, fills in the platform, hands all three to the scene and then
 * installs the systems. Each frame goes through Step, which picks the frame time. Shutdown and
 * FinishForExit share one flag, so whichever comes first decides how the run ends.
 */
#include "engine/app/Engine.h"

#include <chrono>
#include <cstdlib>

#include "engine/app/Systems.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

namespace {
// Monotonic seconds from an arbitrary starting point, so only differences between two readings
// mean anything as time.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Takes the first variable that is set and not empty: XDG_DATA_HOME=/data gives /data/lumberlane.
// With neither, the folder is relative to the working directory.
std::filesystem::path Engine::DefaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "lumberlane";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/lumberlane";
    return std::filesystem::path(".lumberlane");
}

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    resources_ = std::make_unique<Resources>(config_.contentDir);
    resources_->LoadLayers();
    resources_->LoadPhysicsTuning();
    if (!config_.dataDir.empty()) resources_->setCacheDir(config_.dataDir / "cache");
    preferences_ = std::make_unique<Preferences>(config_.dataDir.empty() ? std::filesystem::path()
                                                                          : config_.dataDir / "preferences.db");
    platform_ = std::make_unique<Platform>();
    platform_->headless = config_.headless;
    platform_->networkReachable = !config_.offline;
    platform_->probeNetwork = !config_.headless;
    platform_->developmentBuild = config_.developmentBuild;
    platform_->screenWidth = config_.windowWidth;
    platform_->screenHeight = config_.windowHeight;
    // A stable per-install identifier, kept with the preferences.
    std::string id = preferences_->GetString("__device_id");
    if (id.empty()) {
        Random r(static_cast<std::uint64_t>(WallSeconds() * 1e6));
        char buf[40];
        std::snprintf(buf, sizeof buf, "%08x-%04x-%04x-%08x", r.NextU32(), r.NextU32() & 0xffff,
                      r.NextU32() & 0xffff, r.NextU32());
        id = buf;
        preferences_->SetString("__device_id", id);
    }
    platform_->deviceUniqueIdentifier = id;

    scene_ = std::make_unique<Scene>();
    scene_->setResources(resources_.get());
    scene_->setPreferences(preferences_.get());
    scene_->setPlatform(platform_.get());
    scene_->random().Seed(config_.seed);
    Trace::SetClock(&scene_->time());
    // Goes last because the systems look at what the scene already holds: without a platform, for
    // example, the audio system would settle for the silent device.
    InstallEngineSystems(*scene_, *platform_, config_);
}

Engine::~Engine() { Shutdown(); }

void Engine::Step() {
    float dt;
    if (config_.headless) {
        dt = 1.0f / (config_.fps > 0 ? config_.fps : 60.0f);
    } else {
        double now = WallSeconds();
        // The first frame has no earlier reading to subtract, so it counts as 1/60 s.
        dt = lastRealTime_ < 0 ? 1.0f / 60.0f : static_cast<float>(now - lastRealTime_);
        lastRealTime_ = now;
    }
    scene_->Frame(dt);
    // Cleared only after the frame, so its components still see the keys.
    platform_->ClearFrameKeys();
}

// Limits are tested before each frame, so maxFrames = 3 runs exactly three. The seconds are the
// scene's total time, not the time since this call.
void Engine::Run(long maxFrames, double maxGameSeconds) {
    long frames = 0;
    while (!platform_->quitRequested()) {
        if (maxFrames > 0 && frames >= maxFrames) break;
        if (maxGameSeconds > 0 && scene_->time().timeAsDouble() >= maxGameSeconds) break;
        Step();
        ++frames;
    }
}

void Engine::Shutdown() {
    if (shutdown_) return;
    shutdown_ = true;
    scene_->Shutdown();
    // The clock belongs to the scene, so tracing must let go of it before the scene is freed.
    Trace::SetClock(nullptr);
}

void Engine::FinishForExit() {
    if (shutdown_) return;
    shutdown_ = true;
    scene_->Quit();
    // Closed after the quit callbacks, which still write progress into the preferences.
    preferences_->Close();
    Trace::SetClock(nullptr);
}

}  // namespace engine
