/*
 * Registers with the SDK manager and gives the install its test sample. A sample already in the
 * store is kept, so later runs do not draw again.
 */
#include "game/sdk/AbTestingManager.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"

namespace game {

LUMBER_COMPONENT(AbTestingManager);

void AbTestingManager::Awake() {
    BVManager* m = bvManager();
    if (!m) return;
    m->setAbTestingManager(this);
    BVDataManager* d = m->dataManager();
    // Relies on Range leaving out its upper bound: with 3 samples the index must stay within 0 to
    // 2.
    if (d && !d->HasPlayerSample() && !samples.empty())
        d->SetPlayerSample(samples[static_cast<std::size_t>(scene().random().Range(0, static_cast<int>(samples.size())))]);
}

std::string AbTestingManager::GetPlayerSample() const {
    BVManager* m = bvManager();
    BVDataManager* d = m ? m->dataManager() : nullptr;
    return d ? d->GetPlayerSample() : std::string();
}

}  // namespace game
