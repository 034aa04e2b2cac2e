/*
 * Keeps the root reference in one function-local static, created on first use and shared by all
 * BaseManager components.
 */
#include "game/sdk/BaseManager.h"

#include "game/sdk/BVManager.h"

namespace game {

namespace {
engine::Ref<BVManager>& slot() {
    static engine::Ref<BVManager> s;
    return s;
}
}  // namespace

BVManager* BaseManager::bvManager() { return slot().get(); }
void BaseManager::setBvManager(BVManager* m) { slot() = m; }

}  // namespace game
