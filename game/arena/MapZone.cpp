/*
 * Keeps the list of free planks lying in one zone and decides what a racer's arrival there means.
 * The zone listens to BridgePlank::OnSpawned, takes the planks that carry its number, and drops
 * each again when the plank raises onPicked or onPlacedIntoBridge. Its trigger either makes it the
 * racer's current zone or, in a win zone, ends the race.
 */
#include "game/arena/MapZone.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/IUserRacerLink.h"
#include "game/arena/PlankSpawner.h"
#include "game/arena/TeamPlayer.h"
#include "game/core/Game.h"
#include "game/core/Installed.h"

namespace game {

LUMBER_COMPONENT(MapZone);

using engine::Vector3;

void MapZone::Awake() {
    BVBehaviour::Awake();
    // Room for the planks that lie here at once: spawning and picking allocate nothing.
    planks.reserve(64);
    _listeners.reserve(64);
    std::vector<Bridge*> bridges;
    object().GetComponentsInChildren(bridges, false);
    for (Bridge* b : bridges) _bridges.emplace_back(b);
    std::vector<PlankSpawner*> spawners;
    object().GetComponentsInChildren(spawners, false);
    for (PlankSpawner* s : spawners) {
        _plankSpawners.emplace_back(s);
        s->mapZone = this;
    }
    _boxCollider = GetComponent<engine::BoxCollider>();
    // The event is shared by all planks, so spawns in other zones arrive here too; AddPlankToList
    // filters them by number.
    BridgePlank::OnSpawned().Add(this, [this](BridgePlank* p, int n) { AddPlankToList(p, n); });
}

void MapZone::OnDestroy() {
    BVBehaviour::OnDestroy();
    // The handlers hold a bare pointer to this zone and a plank may outlive it, so they must come
    // off here. Planks already gone read as null and are skipped.
    for (auto& l : _listeners)
        if (BridgePlank* p = l.plank.get()) {
            p->onPicked.Remove(l.picked);
            p->onPlacedIntoBridge.Remove(l.placed);
        }
    _listeners.clear();
}

float MapZone::zoneWidth() const { return _boxCollider ? _boxCollider->size().x : 0; }
float MapZone::zoneDepth() const { return _boxCollider ? _boxCollider->size().z : 0; }

Vector3 MapZone::zoneCenter() const {
    Vector3 c = transform().position() + (_boxCollider ? _boxCollider->center() : Vector3::zero());
    c.y = 0;
    return c;
}

Vector3 MapZone::GetRandomPositionInMapZone() {
    engine::Vector2 d = scene().random().insideUnitCircle();
    // The disc's radius is half the shorter side: a 20 by 12 box gives 6, so points stay off the
    // far ends. Without a collider both sides are 0 and the result is the centre.
    return zoneCenter() + Vector3{d.x, 0, d.y} * (std::min(zoneWidth(), zoneDepth()) * 0.5f);
}

void MapZone::AddPlankToList(BridgePlank* plank, int mapZoneNumber) {
    if (!plank || mapZoneNumber != zoneNumber) return;
    planks.emplace_back(plank);
    PlankListeners l;
    l.plank = plank;
    // The plank raises these itself, so it is alive whenever they run, and this zone drops
    // them when it goes: two plain pointers keep the handlers inside std::function.
    l.picked = plank->onPicked.Add([this, plank] { RemovePlankToList(plank); });
    l.placed = plank->onPlacedIntoBridge.Add([this, plank] { RemovePlankToList(plank); });
    _listeners.push_back(l);
}

void MapZone::RemovePlankToList(BridgePlank* plank) {
    if (!plank) return;
    // Either event drops both handlers, so a plank that is picked and later laid does not come
    // back here. A plank that is not listed changes nothing.
    for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
        if (it->plank.get() != plank) continue;
        plank->onPicked.Remove(it->picked);
        plank->onPlacedIntoBridge.Remove(it->placed);
        _listeners.erase(it);
        break;
    }
    auto it = std::find_if(planks.begin(), planks.end(), [plank](const auto& p) { return p.get() == plank; });
    if (it != planks.end()) planks.erase(it);
}

std::vector<Bridge*> MapZone::GetBridgesByTeam(Team team) const {
    std::vector<Bridge*> out;
    for (auto& b : _bridges)
        if (b && b->team() == team) out.push_back(b.get());
    return out;
}

void MapZone::OnTriggerEnter(engine::Collider& other) {
    TeamPlayer* player = other.object().GetComponent<TeamPlayer>();
    if (!player) return;
    MapZone* current = player->currentMapZone();
    // A zone of a map that is being rebuilt counts as none already.
    if (current && current->object().destroying()) current = nullptr;
    // Zones are compared by number, so entering the current zone again does nothing.
    if (!current || current->zoneNumber != zoneNumber) ApplyZone(*player);
}

// A win zone leaves the racer's current zone as it was. PlayerWin runs for whichever racer
// arrives, while the game's result depends on whether that racer is the main player.
void MapZone::ApplyZone(TeamPlayer& player) {
    if (!isWinZone) {
        player.setCurrentMapZone(this);
        return;
    }
    if (const IUserRacerLink* user = Installed<IUserRacerLink>()) user->ShowWinCamera(*this, player.transform());
    player.PlayerWin();
    if (Game* g = game()) {
        if (player.isMainPlayer)
            g->Win();
        else
            g->Lose();
    }
}

}  // namespace game
