/*
 * Decides what a kill means for an object. A racer loses its planks, the camera lets go if it is
 * the main player, and two seconds later it is moved to a random point of its current zone. With
 * _destroyOnKill set, the object is destroyed as well.
 */
#include "game/arena/Killable.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/IUserRacerLink.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/core/Game.h"
#include "game/core/Installed.h"

namespace game {

LUMBER_COMPONENT(Killable);

void Killable::Awake() {
    BVBehaviour::Awake();
    if (_isPlayer) _playerOwner = GetComponent<TeamPlayer>();
}

void Killable::OnKill() {
    if (_isPlayer) {
        if (TeamPlayer* owner = _playerOwner.get()) {
            if (owner->isMainPlayer)
                if (const IUserRacerLink* user = Installed<IUserRacerLink>()) user->FollowWithCamera(*this, nullptr);
            if (owner->stack) owner->stack->EjectAllPlanks();
            // The object may be destroyed within the two seconds, so the callback tests its Ref;
            // the zone is read then, not at the kill.
            engine::Ref<Killable> self(this);
            InvokeCallback(2.0f, [self] {
                if (!self) return;
                TeamPlayer* p = self->playerOwner();
                // Without a zone there is nowhere to come back to.
                if (p && p->currentMapZone()) p->TeleportPlayer(self->GetRandomPositionOnMapZone());
            });
        }
    }
    if (_destroyOnKill) scene().Destroy(&object());
}

engine::Vector3 Killable::GetRandomPositionOnMapZone() {
    TeamPlayer* owner = _playerOwner.get();
    MapZone* z = owner ? owner->currentMapZone() : nullptr;
    if (!z) return transform().position();
    engine::Vector2 d = scene().random().insideUnitCircle();
    // Half the shorter side keeps the circle inside the zone: 20 by 12 gives a radius of 6, and a
    // draw of (0.5, -0.5) an offset of (3, 0, -3).
    engine::Vector3 p = z->zoneCenter() + engine::Vector3{d.x, 0, d.y} * (std::min(z->zoneWidth(), z->zoneDepth()) * 0.5f);
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    return map ? map->GetClosestPoint(p) : p;
}

}  // namespace game
