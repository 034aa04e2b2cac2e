#include "game/control/CamTPS.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(CamTPS);

void CamTPS::SetPlayerCamTargetToFollow(engine::Transform* target) { followTarget_ = target; }
void CamTPS::SetWinCamera(engine::Transform* target) { winTarget_ = target; }

void CamTPS::Awake() {
    Cam::Awake();
    setCam(this);
}

}  // namespace game
