/*
 * Turns haptic requests into device calls and drops those that come too soon. The public methods
 * pick a preset and hand over to Vibrate, which asks CanVibrate first, then looks up when the key
 * is free again. Only a request that passes both is recorded, traced and played.
 */
#include "game/sdk/VibrationManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVConfig.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"

namespace game {

LUMBER_COMPONENT(VibrationManager);

void VibrationManager::Awake() {
    if (BVManager* m = bvManager()) m->setVibrationManager(this);
}

// No manager means no vibration, while a missing configuration or data manager counts as its
// switch being on.
bool VibrationManager::CanVibrate() const {
    BVManager* m = bvManager();
    if (!m) return false;
    const BVConfig* c = m->bvConfig.get();
    const BVDataManager* d = m->dataManager();
    return (!c || c->Vibration) && (!d || d->GetVibration());
}

void VibrationManager::Vibrate(HapticPreset preset, float delta, const std::string& key) {
    if (!CanVibrate()) return;
    // The preset is part of the key, so one caller key has a separate wait under each preset.
    std::string k = std::string(HapticPresetName(preset)) + "-" + key;
    float now = scene().time().time();
    auto it = _vibrations.find(k);
    // With a delta of 0.5, a call at 10.0 blocks the key until 10.5: one at 10.2 is dropped
    // without extending the wait, one at exactly 10.5 plays.
    if (it != _vibrations.end() && now < it->second) return;
    _vibrations[k] = now + delta;
    if (engine::Trace::enabled())
        engine::Trace::Emit("vibration", {{"preset", HapticPresetName(preset)}, {"key", key}});
    HapticDevice::Current().Play(preset);
}

void VibrationManager::SoftImpact(float d, const std::string& k) { Vibrate(HapticPreset::SoftImpact, d, k); }
void VibrationManager::LightImpact(float d, const std::string& k) { Vibrate(HapticPreset::LightImpact, d, k); }
void VibrationManager::MediumImpact(float d, const std::string& k) { Vibrate(HapticPreset::MediumImpact, d, k); }
void VibrationManager::HeavyImpact(float d, const std::string& k) { Vibrate(HapticPreset::HeavyImpact, d, k); }
void VibrationManager::RigidImpact(float d, const std::string& k) { Vibrate(HapticPreset::RigidImpact, d, k); }
void VibrationManager::Failure(float d, const std::string& k) { Vibrate(HapticPreset::Failure, d, k); }
void VibrationManager::Selection(float d, const std::string& k) { Vibrate(HapticPreset::Selection, d, k); }
void VibrationManager::Success(float d, const std::string& k) { Vibrate(HapticPreset::Success, d, k); }
void VibrationManager::Warning(float d, const std::string& k) { Vibrate(HapticPreset::Warning, d, k); }

void VibrationManager::SmartImpact(float impact, float delta, const std::string& key) {
    // Exactly 0.66 is medium and exactly 0.33 is light.
    if (impact > 0.66f)
        HeavyImpact(delta, key);
    else if (impact > 0.33f)
        MediumImpact(delta, key);
    else
        LightImpact(delta, key);
}

}  // namespace game
