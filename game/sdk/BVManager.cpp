#include "game/sdk/BVManager.h"

#include <nlohmann/json.hpp>

#include "engine/app/Platform.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/SoundManager.h"

namespace game {

LUMBER_COMPONENT(BVManager);

namespace {
engine::Ref<BVManager>& rootSlot() {
    static engine::Ref<BVManager> s;
    return s;
}
engine::Ref<BVManager>& baseSlot() {
    static engine::Ref<BVManager> s;
    return s;
}
bool g_testBuild = false;
}  // namespace

BVManager* BaseManager::bvManager() { return baseSlot().get(); }
void BaseManager::setBvManager(BVManager* m) { baseSlot() = m; }

BVManager* BVManager::instance() { return rootSlot().get(); }
bool BVManager::IsTestBuild() { return g_testBuild; }
void BVManager::SetTestBuild(bool on) { g_testBuild = on; }

void BVManager::setSoundManager(SoundManager* s) { soundManager_ = s; }

void BVManager::Awake() {
    if (rootSlot() && rootSlot().get() != this) {
        scene().Destroy(&object());
        return;
    }
    rootSlot() = this;
    setBvManager(this);
    if (const engine::Platform* p = scene().platform()) g_testBuild = p->developmentBuild;
    engine::Log::Info("[Tessun] BVManager : Initialize !");
}

void BVManager::OnDestroy() {
    if (rootSlot().get() == this) rootSlot() = nullptr;
    BaseManager::OnDestroy();
}

void BVManager::OnGameStarted(int level) {
    if (HasGameStarted) return;
    HasGameStarted = true;
    ++racesStarted_;
    engine::Trace::Emit("race_start", {{"level", level}});
}

void BVManager::OnGameFinished(bool levelComplete, float score) {
    if (!HasGameStarted) return;
    HasGameStarted = false;
    ++racesFinished_;
    engine::Trace::Emit("race_end", {{"status", levelComplete ? "WIN" : "LOSE"}, {"score", score}});
}

}  // namespace game
