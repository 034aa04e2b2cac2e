/*
 * Ties the SDK services to one root and passes race starts and ends on to them. Awake claims the
 * root slots, after which services can find the root and store themselves in its weak references.
 * Start counts the launch through the data manager. HasGameStarted pairs each accepted race end
 * with one start, and a service whose slot is empty is skipped.
 */
#include "game/sdk/BVManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/SceneSingleton.h"
#include "game/sdk/AbTestingManager.h"
#include "game/sdk/AnalyticsManager.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/I18nManager.h"
#include "game/sdk/MmpManager.h"
#include "game/sdk/NoInternetManager.h"
#include "game/sdk/PushNotificationManager.h"
#include "game/sdk/RateManager.h"
#include "game/sdk/SoundManager.h"
#include "game/sdk/VibrationManager.h"

namespace game {

LUMBER_COMPONENT(BVManager);

namespace {
bool g_testBuild = false;
std::filesystem::path& dataDir() {
    static std::filesystem::path d;
    return d;
}
}  // namespace

BVManager* BVManager::instance() { return SceneInstanceSlot<BVManager>().get(); }
bool BVManager::IsTestBuild() { return g_testBuild; }
void BVManager::SetTestBuild(bool on) { g_testBuild = on; }
void BVManager::SetDataDirectory(std::filesystem::path dir) { dataDir() = std::move(dir); }
const std::filesystem::path& BVManager::dataDirectory() { return dataDir(); }

void BVManager::setAbTestingManager(AbTestingManager* s) { _abTestingManager = s; }
void BVManager::setAnalyticsManager(AnalyticsManager* s) { _analyticsManager = s; }
void BVManager::setGdprManager(GdprManager* s) { _gdprManager = s; }
void BVManager::setI18nManager(I18nManager* s) { i18nManager_ = s; }
void BVManager::setMmpManager(MmpManager* s) { _mmpManager = s; }
void BVManager::setNoInternetManager(NoInternetManager* s) { _noInternetManager = s; }
void BVManager::setPushNotificationManager(PushNotificationManager* s) { _pushNotificationManager = s; }
void BVManager::setRateManager(RateManager* s) { _rateManager = s; }
void BVManager::setSoundManager(SoundManager* s) { _soundManager = s; }
void BVManager::setVibrationManager(VibrationManager* s) { _vibrationManager = s; }
void BVManager::setDataManager(BVDataManager* s) { _dataManager = s; }

void BVManager::Awake() {
    engine::Ref<BVManager>& slot = SceneInstanceSlot<BVManager>();
    // Only a different live root makes this one a duplicate. The early return keeps it from
    // overwriting either root slot.
    if (slot && slot.get() != this) {
        // Deactivated first so that its services never wake and register over the live root's.
        object().SetActive(false);
        scene().Destroy(&object());
        return;
    }
    slot = this;
    // The services look the root up through this second slot, while instance() reads the first, so
    // both must be filled.
    setBvManager(this);
    // The platform can turn the flag on but never off, so an earlier SetTestBuild(true) survives.
    if (const engine::Platform* p = scene().platform()) g_testBuild = g_testBuild || p->developmentBuild;
    // Outside test builds the logging settings from the content are overridden, whatever they
    // hold.
    if (!IsTestBuild() && bvConfig) {
        bvConfig->activeLogs = 0;
        bvConfig->ABDebugLog = false;
    }
    engine::Log::Info("[Tessun] BVManager : Initialize !");
}

void BVManager::Start() {
    BVDataManager* d = dataManager();
    if (!d) return;
    d->IncrementPlayerLaunchCount();
    // Compared after the increment, so a stored 19 becomes 20 and reports, while 21 and later
    // launches do not.
    if (d->GetPlayerLaunchCount() != 20) return;
    MmpManager* mmp = mmpManager();
    if (!mmp) return;
    if (mmp->initialised()) {
        mmp->SendEvent("20_game_launch");
        return;
    }
    // The listener needs its own id to remove itself, but the id exists only once Add returns. The
    // shared integer lets the lambda read the value assigned afterwards; a plain copy would still
    // hold 0.
    auto id = std::make_shared<engine::ListenerId>(0);
    *id = mmp->OnMmpsInit.Add(this, [this, id] {
        if (MmpManager* m = mmpManager()) {
            // Removed before sending, so a further OnMmpsInit does not report the launch again.
            m->OnMmpsInit.Remove(*id);
            m->SendEvent("20_game_launch");
        }
    });
}

void BVManager::OnDestroy() {
    ReleaseSceneInstance(this);
    // The base call must stay: it is what runs OnDestroyNotQuitting when the application is not
    // quitting.
    BaseManager::OnDestroy();
}

bool BVManager::IsFirstTimeAppLaunched() const { return GetPlayerLaunchCount() == 1; }
// Until Start has run, this excludes the current launch. Without a data manager it is 0, so
// IsFirstTimeAppLaunched is false.
int BVManager::GetPlayerLaunchCount() const { return dataManager() ? dataManager()->GetPlayerLaunchCount() : 0; }

void BVManager::OnGameStarted(int level) {
    if (HasGameStarted) return;
    HasGameStarted = true;
    if (AnalyticsManager* a = analyticsManager()) a->OnGameStarted(level);
    // Counted at the start, whereas IncrementLevelPlayed counts at the end. A race cut off by
    // quitting therefore appears only in the game count.
    if (BVDataManager* d = dataManager()) d->IncrementPlayerGameCount();
    engine::Trace::Emit("race_start", {{"level", level}});
}

void BVManager::OnGameFinished(bool levelComplete, float score) {
    if (!HasGameStarted) return;
    // Cleared so that a second end call is ignored and the next start is accepted.
    HasGameStarted = false;
    if (AnalyticsManager* a = analyticsManager()) a->OnGameFinished(levelComplete, score);
    if (BVDataManager* d = dataManager()) d->IncrementLevelPlayed(levelComplete);
    engine::Trace::Emit("race_end", {{"status", levelComplete ? "WIN" : "LOSE"}, {"score", score}});
}

}  // namespace game
