#include "game/control/CamTPS.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(CamTPS);

void CamTPS::Awake() {
    Cam::Awake();
    setCam(this);
}

}  // namespace game
