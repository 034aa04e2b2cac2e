#pragma once
#include "engine/core/Object.h"
#include "game/sdk/HapticDevice.h"

namespace engine {
class Scene;
}

namespace game {

/// Plays the haptic presets as rumbles of the game controller (or of a device that has
/// haptics); nothing happens where there is none.
class RumbleHapticDevice : public HapticDevice {
public:
    explicit RumbleHapticDevice(engine::Scene& scene) : _scene(&scene) {}
    void Play(HapticPreset preset) override;

    /// Strength (0..1) and length in seconds of each preset.
    static void Shape(HapticPreset preset, float& strength, float& seconds);

private:
    engine::Scene* _scene;
};

}  // namespace game
