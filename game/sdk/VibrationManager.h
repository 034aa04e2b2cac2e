#pragma once
#include <map>
#include <string>

#include "game/sdk/BaseManager.h"
#include "game/sdk/HapticDevice.h"

namespace game {

/// Haptic feedback by preset. Each preset and caller key vibrates at most once per
/// `delta` seconds of game time, and only while the configuration and the player allow it.
class VibrationManager : public BaseManager {
public:
    void SoftImpact(float delta, const std::string& key = "");
    void LightImpact(float delta, const std::string& key = "");
    void MediumImpact(float delta, const std::string& key = "");
    void HeavyImpact(float delta, const std::string& key = "");
    void RigidImpact(float delta, const std::string& key = "");
    void Failure(float delta, const std::string& key = "");
    void Selection(float delta, const std::string& key = "");
    void Success(float delta, const std::string& key = "");
    void Warning(float delta, const std::string& key = "");
    /// Heavy above 0.66, medium above 0.33, light otherwise.
    void SmartImpact(float impact, float delta, const std::string& key = "");

    /// Configuration switch and stored switch both on.
    bool CanVibrate() const;

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
    }

private:
    void Vibrate(HapticPreset preset, float delta, const std::string& key);

    /// Vibration key -> game time before which it may not vibrate again.
    std::map<std::string, float> _vibrations;
};

}  // namespace game
