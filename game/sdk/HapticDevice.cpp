/*
 * Sends vibrations to one process-wide device and falls back to a silent one while none is
 * installed, so code that calls Current needs no null check.
 */
#include "game/sdk/HapticDevice.h"

namespace game {

namespace {
HapticDevice g_silent;
HapticDevice* g_device = nullptr;
}  // namespace

const char* HapticPresetName(HapticPreset p) {
    switch (p) {
        case HapticPreset::SoftImpact: return "SoftImpact";
        case HapticPreset::LightImpact: return "LightImpact";
        case HapticPreset::MediumImpact: return "MediumImpact";
        case HapticPreset::HeavyImpact: return "HeavyImpact";
        case HapticPreset::RigidImpact: return "RigidImpact";
        case HapticPreset::Failure: return "Failure";
        case HapticPreset::Selection: return "Selection";
        case HapticPreset::Success: return "Success";
        case HapticPreset::Warning: return "Warning";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "?";
}

HapticDevice& HapticDevice::Current() { return g_device ? *g_device : g_silent; }
// Keeps just the pointer, so the device must outlive its installation.
void HapticDevice::Install(HapticDevice* device) { g_device = device; }

}  // namespace game
