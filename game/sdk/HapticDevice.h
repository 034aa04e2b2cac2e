#pragma once

namespace game {

/// Named haptic presets the vibration service plays.
enum class HapticPreset { SoftImpact, LightImpact, MediumImpact, HeavyImpact, RigidImpact, Failure, Selection, Success, Warning };

const char* HapticPresetName(HapticPreset p);

/// Where vibrations go. The default one does nothing (desktop, headless, tests); the
/// platform layer installs a device that rumbles.
class HapticDevice {
public:
    virtual ~HapticDevice() = default;
    virtual void Play(HapticPreset preset) { (void)preset; }

    /// The installed device (never null: a no-op one until something is installed).
    static HapticDevice& Current();
    /// Installs `device` (not owned; null goes back to the no-op one).
    static void Install(HapticDevice* device);
};

}  // namespace game
