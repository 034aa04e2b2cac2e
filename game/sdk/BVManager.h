#pragma once
#include "engine/core/Object.h"
#include "game/sdk/BaseManager.h"
#include "game/sdk/BVConfig.h"

namespace game {

class SoundManager;

/// Root object of the SDK layer: lives from start-up across the whole run; services are
/// components on it and register themselves here.
class BVManager : public BaseManager {
public:
    static inline const char* VERSION = "0.1.0";
    static BVManager* instance();
    /// Development build flag (from the platform at creation; tests may set it).
    static bool IsTestBuild();
    static void SetTestBuild(bool on);

    engine::Ref<BVConfig> bvConfig;
    /// True between a race start and its end.
    bool HasGameStarted = false;

    SoundManager* soundManager() const { return soundManager_.get(); }
    void setSoundManager(SoundManager* s);

    void OnGameStarted(int level);
    void OnGameFinished(bool levelComplete, float score);
    int racesStarted() const { return racesStarted_; }
    int racesFinished() const { return racesFinished_; }

    void Awake() override;
    void OnDestroy() override;
    int executionOrder() const override { return -100; }

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("bvConfig", &BVManager::bvConfig);
    }

private:
    engine::Ref<SoundManager> soundManager_;
    int racesStarted_ = 0;
    int racesFinished_ = 0;
};

}  // namespace game
