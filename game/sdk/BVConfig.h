#pragma once
#include "engine/core/Component.h"

namespace game {

/// The SDK's configuration asset (content "BVConfig").
class BVConfig : public engine::Component {
public:
    enum class LogCategory : int { GUResourceLoad = 1, GURequests = 2, AdMediation = 4 };

    bool SoundEffect = true;
    bool SoundMusic = true;
    bool Vibration = true;
    /// Bit set of LogCategory values whose messages are written.
    int activeLogs = 0;
    bool ABDebugLog = true;

    template <class R>
    static void Reflect(R& r) {
        r.Field("SoundEffect", &BVConfig::SoundEffect);
        r.Field("SoundMusic", &BVConfig::SoundMusic);
        r.Field("Vibration", &BVConfig::Vibration);
        r.Field("activeLogs", &BVConfig::activeLogs);
        r.Field("ABDebugLog", &BVConfig::ABDebugLog);
    }
};

}  // namespace game
