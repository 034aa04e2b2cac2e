/*
 * Carries out what happens to a racer in the arena: entering a zone, respawning, taking planks and
 * winning. Awake finds the team and stack that the other methods rely on, then Start enters zone
 * 1. Each zone change refills currentBridges, the list GetRandomUncompletedBridge draws from.
 * Teleporting and winning split on isMainPlayer: the user's racer goes through the installed
 * IUserRacerLink, while other racers are handled directly on the object.
 */
#include "game/arena/TeamPlayer.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/arena/Bridge.h"
#include "game/arena/IUserRacerLink.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamSetter.h"
#include "game/core/Installed.h"
#include "game/util/ExtensionMethods.h"

namespace game {

LUMBER_COMPONENT(TeamPlayer);

using engine::Quaternion;
using engine::Vector3;

Team TeamPlayer::team() const { return _teamSetter ? _teamSetter->team() : Team::None; }

// The TeamSetter must be found before ApplyTeamLayer runs: without it team() is None and the racer
// keeps the layer it already had.
void TeamPlayer::Awake() {
    BVBehaviour::Awake();
    transform().ReserveChildren(transform().children().size() + 8);  // positional sounds ride along
    _teamSetter = GetComponent<TeamSetter>();
    std::vector<PlankStack*> stacks;
    object().GetComponentsInChildren(stacks, true);
    if (!stacks.empty()) stack = stacks.front();
    ApplyTeamLayer();
    if (Game* g = game()) g->onStateChange().Add(this, [this](Game::States s) { OnGameStateChange(s); });
}

void TeamPlayer::Start() {
    Game* g = game();
    if (g && g->map()) setCurrentMapZone(g->map()->GetZoneByNumber(1));
}

void TeamPlayer::OnDestroy() {
    BVBehaviour::OnDestroy();
    onChangeMapZone.Clear();
}

void TeamPlayer::OnGameStateChange(Game::States newState) {
    if (newState != Game::States::Home) return;
    // Only the stack's list is emptied here; the plank objects are neither moved nor destroyed by
    // this.
    if (stack) stack->Clear();
    if (_winVFX) _winVFX->Stop(true);
}

// Entering the zone the racer is already in does nothing, so listeners hear only real changes. A
// null zone empties the bridge list and still notifies. Bridges are filtered by the team held at
// this moment; the list is not filtered again until the zone changes.
void TeamPlayer::setCurrentMapZone(MapZone* z) {
    if (z == _currentMapZone.get()) return;
    _currentMapZone = z;
    currentBridges.clear();
    if (z) {
        // Straight from the zone's list: entering a zone allocates nothing.
        const auto& bridges = z->bridges();
        if (currentBridges.capacity() < bridges.size()) currentBridges.reserve(bridges.size());
        for (const auto& b : bridges)
            if (b && b->team() == team()) currentBridges.emplace_back(b.get());
    }
    if (engine::Trace::enabled())
        engine::Trace::Emit("zone", {{"racer", object().name()},
                                     {"team", TeamName(team())},
                                     {"zone", z ? z->zoneNumber : -1}});
    onChangeMapZone.Invoke();
}

// Shuffles the member list itself, then returns the first bridge that is not full: the order full,
// A, B gives A. An empty list ends in the same log as one with only full bridges.
Bridge* TeamPlayer::GetRandomUncompletedBridge() {
    ExtensionMethods::Shuffle(currentBridges);
    for (auto& b : currentBridges)
        if (b && !b->IsFull()) return b.get();
    MapZone* z = _currentMapZone.get();
    engine::Log::Error(std::string("No uncompleted ") + TeamName(team()) + " bridge available in zone " +
                       std::to_string(z ? z->zoneNumber : 0));
    return nullptr;
}

void TeamPlayer::TeleportPlayer(Vector3 newPosition) {
    if (_spawnVFX) _spawnVFX->Play();
    if (engine::Trace::enabled())
        engine::Trace::Emit("respawn", {{"racer", object().name()},
                                        {"team", TeamName(team())},
                                        {"position", {newPosition.x, newPosition.y, newPosition.z}}});
    Quaternion facing = Quaternion::Euler(0, 180, 0);
    if (isMainPlayer) {
        PlaySoundEffect("PoofSoft");
        if (const IUserRacerLink* user = Installed<IUserRacerLink>()) {
            user->FollowWithCamera(*this, &transform());
            // When the link reports true, the direct move below is skipped; with no link or a
            // false result the transform is set here instead.
            if (user->Teleport(*this, newPosition, facing)) return;
        }
    }
    transform().setPosition(newPosition);
    transform().setEulerAngles({0, 180, 0});
}

void TeamPlayer::ApplyTeamLayer() {
    engine::Resources* r = scene().resources();
    if (!r || team() == Team::None) return;
    int layer = r->layers().NameToLayer(std::string("Racer") + TeamName(team()));
    if (layer >= 0) object().setLayer(layer);
}

void TeamPlayer::PickUpPlank(BridgePlank* plank) {
    if (stack) stack->AddToStack(plank);
}

void TeamPlayer::PlayerWin() {
    if (isMainPlayer) {
        if (const IUserRacerLink* user = Installed<IUserRacerLink>()) user->StopUserInput(*this);
    } else {
        // The interface is not a component type, so each component is cast to find the ones that
        // can stop; components on child objects are not looked at.
        for (auto& c : object().components())
            if (auto* brain = dynamic_cast<IRaceStoppable*>(c.get())) brain->StopRacing();
    }
    engine::Tweens::Rotate(transform(), Vector3{0, 180, 0}, 0.3f).SetEase(engine::Ease::OutSine);
    // The winner celebrates: a dance and confetti.
    if (engine::Animator* a = object().GetComponentInChildren<engine::Animator>()) a->SetTrigger("Win");
    if (_winVFX) _winVFX->Play();
}

}  // namespace game
