#pragma once
#include <filesystem>

#include "engine/core/Object.h"
#include "game/sdk/BVConfig.h"
#include "game/sdk/BaseManager.h"

namespace game {

class AbTestingManager;
class AnalyticsManager;
class BVDataManager;
class GdprManager;
class I18nManager;
class MmpManager;
class NoInternetManager;
class PushNotificationManager;
class RateManager;
class SoundManager;
class VibrationManager;
class AdsManager;
class SettingManager;
class RequestManager;

/// Root object of the SDK layer: created before the first scene, alive for the whole run.
/// Its services are components on it that register themselves here on their creation
/// (the root runs first). A second root destroys itself at once.
class BVManager : public BaseManager {
public:
    static inline const char* VERSION = "0.1.0";
    /// The live root, or none.
    static BVManager* instance();
    /// Editor or development build (from the platform at creation; the app and tests may set it).
    static bool IsTestBuild();
    static void SetTestBuild(bool on);
    /// Folder for the SDK's local files (analytics, attribution); empty writes no file.
    static void SetDataDirectory(std::filesystem::path dir);
    static const std::filesystem::path& dataDirectory();

    /// The configuration asset (a BVConfig on a child of the template).
    engine::Ref<BVConfig> bvConfig;
    /// True between a race start and its end.
    bool HasGameStarted = false;

    /// Called by the game on entering Playing: counts the race once and opens its record.
    void OnGameStarted(int level);
    /// Called on entering Win (true) or Lose (false): closes the race and counts it.
    /// Without a started race it does nothing.
    void OnGameFinished(bool levelComplete, float score);
    /// The launch count is exactly 1.
    bool IsFirstTimeAppLaunched() const;
    int GetPlayerLaunchCount() const;

    // Service slots (weak; each service fills its own on creation).
    AbTestingManager* abTestingManager() const { return abTestingManager_.get(); }
    void setAbTestingManager(AbTestingManager* s);
    AnalyticsManager* analyticsManager() const { return analyticsManager_.get(); }
    void setAnalyticsManager(AnalyticsManager* s);
    GdprManager* gdprManager() const { return gdprManager_.get(); }
    void setGdprManager(GdprManager* s);
    I18nManager* i18nManager() const { return i18nManager_.get(); }
    void setI18nManager(I18nManager* s);
    MmpManager* mmpManager() const { return mmpManager_.get(); }
    void setMmpManager(MmpManager* s);
    NoInternetManager* noInternetManager() const { return noInternetManager_.get(); }
    void setNoInternetManager(NoInternetManager* s);
    PushNotificationManager* pushNotificationManager() const { return pushNotificationManager_.get(); }
    void setPushNotificationManager(PushNotificationManager* s);
    RateManager* rateManager() const { return rateManager_.get(); }
    void setRateManager(RateManager* s);
    SoundManager* soundManager() const { return soundManager_.get(); }
    void setSoundManager(SoundManager* s);
    VibrationManager* vibrationManager() const { return vibrationManager_.get(); }
    void setVibrationManager(VibrationManager* s);
    BVDataManager* dataManager() const { return dataManager_.get(); }
    void setDataManager(BVDataManager* s);

    /// Slots of services defined in their own headers; the typed read compiles where the
    /// caller includes that header.
    template <class T = AdsManager>
    T* adsManager() const { return dynamic_cast<T*>(adsManager_.get()); }
    void setAdsManager(engine::Component* s) { adsManager_ = s; }
    template <class T = SettingManager>
    T* settingManager() const { return dynamic_cast<T*>(settingManager_.get()); }
    void setSettingManager(engine::Component* s) { settingManager_ = s; }
    template <class T = RequestManager>
    T* requestManager() const { return dynamic_cast<T*>(requestManager_.get()); }
    void setRequestManager(engine::Component* s) { requestManager_ = s; }

    void Awake() override;
    /// First frame: one more launch; the twentieth is reported to attribution once it is up.
    void Start() override;
    void OnDestroy() override;
    int executionOrder() const override { return -100; }

    template <class R>
    static void Reflect(R& r) {
        BaseManager::Reflect(r);
        r.Field("bvConfig", &BVManager::bvConfig);
    }

private:
    engine::Ref<AbTestingManager> abTestingManager_;
    engine::Ref<AnalyticsManager> analyticsManager_;
    engine::Ref<GdprManager> gdprManager_;
    engine::Ref<I18nManager> i18nManager_;
    engine::Ref<MmpManager> mmpManager_;
    engine::Ref<NoInternetManager> noInternetManager_;
    engine::Ref<PushNotificationManager> pushNotificationManager_;
    engine::Ref<RateManager> rateManager_;
    engine::Ref<SoundManager> soundManager_;
    engine::Ref<VibrationManager> vibrationManager_;
    engine::Ref<BVDataManager> dataManager_;
    engine::Ref<engine::Component> adsManager_;
    engine::Ref<engine::Component> settingManager_;
    engine::Ref<engine::Component> requestManager_;
};

}  // namespace game
