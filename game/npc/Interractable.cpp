/*
 * Ties the interact button to the object whose trigger volume the user's racer stands in. Entering
 * adds a handler to the racer and shows the button; leaving goes through the virtual Exit, which
 * undoes both.
 */
#include "game/npc/Interractable.h"

#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/control/ButtonManagerTPS.h"
#include "game/control/PlayerTPS.h"

namespace game {

LUMBER_COMPONENT(Interractable);

PlayerTPS* Interractable::UserRacerOf(const engine::Collider& other) const {
    if (other.isTrigger() || other.object().tag() != "Player") return nullptr;
    PlayerTPS* p = player();
    return p && &p->object() == &other.object() ? p : nullptr;
}

void Interractable::ReleaseButton() {
    if (PlayerTPS* p = player()) p->OnInterractEffect.Clear();
    if (ButtonManagerTPS* b = ButtonManagerTPS::Instance()) b->SetInterract(false);
}

void Interractable::OnTriggerEnter(engine::Collider& other) {
    // Read only on entry: setting the flag while the racer already stands inside brings no offer
    // until it enters again.
    if (!interractable) return;
    PlayerTPS* p = UserRacerOf(other);
    if (!p) return;
    if (ButtonManagerTPS* b = ButtonManagerTPS::Instance()) b->SetInterract(true);
    p->OnInterractEffect.Add(this, [this] { Interract(); });
    if (engine::Trace::enabled()) engine::Trace::Emit("npc", {{"event", "offer"}, {"object", object().name()}});
}

void Interractable::OnTriggerExit(engine::Collider& other) {
    // The flag is not tested here, so an object that switched its offer off meanwhile still gets
    // its Exit.
    if (UserRacerOf(other)) Exit();
}

void Interractable::Exit() { ReleaseButton(); }

}  // namespace game
