/*
 * Makes bombs one at a time from a template. Start schedules the first Spawn through StartSpawn,
 * and calling StartSpawn again schedules another after the same delay. Each bomb gets a reference
 * back to its spawner.
 */
#include "game/bonus/BombSpawner.h"

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/arena/Map.h"
#include "game/bonus/Bomb.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(BombSpawner);

using engine::Vector3;

void BombSpawner::Start() { StartSpawn(); }

void BombSpawner::StartSpawn() {
    InvokeCallback(spawnDelay, [this] { Spawn(); });
}

void BombSpawner::Spawn() {
    Bomb* proto = bombTemplate.get();
    if (!proto) return;
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    engine::Transform* parent = map ? &map->transform() : transform().parent();
    Bomb* bomb = scene().pool().Spawn(*proto, transform().position() + Vector3::up() * 0.5f,
                                     proto->transform().rotation(), parent);
    if (!bomb) return;
    _currentBomb = bomb;
    // Starts at a tenth of full size so that the tween has something to grow; OutBack overshoots 1
    // briefly before settling.
    bomb->transform().setLocalScale(Vector3{0.1f, 0.1f, 0.1f});
    engine::Tweens::Scale(bomb->transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
    bomb->setBombSpawner(this);
}

}  // namespace game
