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
    AbTestingManager* abTestingManager() const { return _abTestingManager.get(); }
    void setAbTestingManager(AbTestingManager* s);
    AnalyticsManager* analyticsManager() const { return _analyticsManager.get(); }
    void setAnalyticsManager(AnalyticsManager* s);
    GdprManager* gdprManager() const { return _gdprManager.get(); }
    void setGdprManager(GdprManager* s);
    I18nManager* i18nManager() const { return i18nManager_.get(); }
    void setI18nManager(I18nManager* s);
    MmpManager* mmpManager() const { return _mmpManager.get(); }
    void setMmpManager(MmpManager* s);
    NoInternetManager* noInternetManager() const { return _noInternetManager.get(); }
    void setNoInternetManager(NoInternetManager* s);
    PushNotificationManager* pushNotificationManager() const { return _pushNotificationManager.get(); }
    void setPushNotificationManager(PushNotificationManager* s);
    RateManager* rateManager() const { return _rateManager.get(); }
    void setRateManager(RateManager* s);
    SoundManager* soundManager() const { return _soundManager.get(); }
    void setSoundManager(SoundManager* s);
    VibrationManager* vibrationManager() const { return _vibrationManager.get(); }
    void setVibrationManager(VibrationManager* s);
    BVDataManager* dataManager() const { return _dataManager.get(); }
    void setDataManager(BVDataManager* s);

    /// Slots of services defined in their own headers; the typed read compiles where the
    /// caller includes that header.
    template <class T = AdsManager>
    T* adsManager() const { return dynamic_cast<T*>(_adsManager.get()); }
    void setAdsManager(engine::Component* s) { _adsManager = s; }
    template <class T = SettingManager>
    T* settingManager() const { return dynamic_cast<T*>(_settingManager.get()); }
    void setSettingManager(engine::Component* s) { _settingManager = s; }
    template <class T = RequestManager>
    T* requestManager() const { return dynamic_cast<T*>(_requestManager.get()); }
    void setRequestManager(engine::Component* s) { _requestManager = s; }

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
    engine::Ref<AbTestingManager> _abTestingManager;
    engine::Ref<AnalyticsManager> _analyticsManager;
    engine::Ref<GdprManager> _gdprManager;
    engine::Ref<I18nManager> i18nManager_;
    engine::Ref<MmpManager> _mmpManager;
    engine::Ref<NoInternetManager> _noInternetManager;
    engine::Ref<PushNotificationManager> _pushNotificationManager;
    engine::Ref<RateManager> _rateManager;
    engine::Ref<SoundManager> _soundManager;
    engine::Ref<VibrationManager> _vibrationManager;
    engine::Ref<BVDataManager> _dataManager;
    engine::Ref<engine::Component> _adsManager;
    engine::Ref<engine::Component> _settingManager;
    engine::Ref<engine::Component> _requestManager;
};

}  // namespace game
