/*
 * Turns a haptic preset into a rumble strength and length and passes both to the input system of
 * its scene. The scene is held by plain pointer, so it must outlive the device.
 */
#include "game/sdk/RumbleHapticDevice.h"

#include "engine/input/InputSystem.h"

namespace game {

void RumbleHapticDevice::Shape(HapticPreset preset, float& strength, float& seconds) {
    switch (preset) {
        case HapticPreset::SoftImpact: strength = 0.15f; seconds = 0.04f; break;
        case HapticPreset::LightImpact: strength = 0.25f; seconds = 0.05f; break;
        case HapticPreset::MediumImpact: strength = 0.5f; seconds = 0.07f; break;
        case HapticPreset::HeavyImpact: strength = 0.8f; seconds = 0.1f; break;
        // The strongest preset but a short one: full strength for 0.05 s, against 0.8 for 0.1 s in
        // HeavyImpact.
        case HapticPreset::RigidImpact: strength = 1.0f; seconds = 0.05f; break;
        case HapticPreset::Failure: strength = 0.9f; seconds = 0.3f; break;
        case HapticPreset::Selection: strength = 0.1f; seconds = 0.03f; break;
        case HapticPreset::Success: strength = 0.6f; seconds = 0.2f; break;
        case HapticPreset::Warning: strength = 0.7f; seconds = 0.15f; break;
    }
}

void RumbleHapticDevice::Play(HapticPreset preset) {
    // Shape leaves these zeros untouched for a value outside the enum.
    float strength = 0, seconds = 0;
    Shape(preset, strength, seconds);
    engine::InputSystem::Of(*_scene).Rumble(strength, seconds);
}

}  // namespace game
