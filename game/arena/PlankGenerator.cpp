/*
 * Spawns planks on a timer, throws them out, and removes its own object once the limit is reached.
 * SpawnPlank records a plank before animating it, and the end of the building's bounce calls
 * CheckDestroy, so the recorded count decides both when spawning stops and when the building goes.
 */
#include "game/arena/PlankGenerator.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/PlankPool.h"
#include "game/arena/TeamSetter.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(PlankGenerator);

using engine::Vector3;

void PlankGenerator::Awake() {
    BVBehaviour::Awake();
    _listPlanksGenerated.reserve(static_cast<std::size_t>(std::max(0, _maxStackSize)));
    transform().ReserveChildren(transform().children().size() + 2);  // each plank passes through
    _teamSetter = GetComponent<TeamSetter>();
}

void PlankGenerator::UpdateTimerSpawnPlank() {
    _currentTimer += time().deltaTime();
    // Time past the interval is dropped, not carried over: with 3 seconds and frames of 0.5, the
    // sum 3.0 does not pass, 3.5 does, and counting starts again from 0.
    if (_currentTimer > _timeToSpawn) {
        _currentTimer = 0;
        OnTimerReachDuration();
    }
}

void PlankGenerator::OnTimerReachDuration() {
    if (static_cast<int>(_listPlanksGenerated.size()) < _maxStackSize) SpawnPlank();
}

void PlankGenerator::SpawnPlank() {
    if (!_templatePlank) return;
    Vector3 at = _plankSpawnPos ? _plankSpawnPos->transform().position() : transform().position();
    BridgePlank* plank = PlankPool::Spawn(scene(), *_templatePlank, at, transform().rotation(), &transform());
    if (!plank) return;
    plank->SetTeam(_teamSetter ? _teamSetter->team() : Team::Red);
    _listPlanksGenerated.emplace_back(plank);
    PlankSpawnAnimation(*plank);
}

void PlankGenerator::PlankSpawnAnimation(BridgePlank& plank) {
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    // The plank leaves the building before either is scaled; as a child it would follow the
    // building's bounce and be destroyed along with it.
    plank.transform().SetParent(map ? &map->transform() : nullptr, true);
    plank.transform().setLocalScale(Vector3::one() * 0.1f);
    engine::Tweens::Scale(plank.transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
    if (engine::Rigidbody* rb = plank.rigidbody()) {
        // A lying plank is kinematic: wake it so the impulses throw it out of the door.
        plank.EnablePhysic(true);
        rb->AddForce({0, _spawnUpForce, 0}, engine::ForceMode::Impulse);
        float a = scene().random().Range(-_spawnSidesForce, _spawnSidesForce);
        float b = scene().random().Range(-_spawnSidesForce, _spawnSidesForce);
        rb->AddForce({a, _spawnUpForce, b}, engine::ForceMode::Impulse);
    }
    PlaySoundEffect("Pop", 0.5f);
    // Ends a tween still running on the building, so that two do not drive its scale at once.
    engine::Tweens::Kill(transform(), true);
    // The callback runs later, when the generator may be gone; the handle then reads as none and
    // the check is skipped.
    engine::Ref<PlankGenerator> self(this);
    engine::Tweens::Scale(transform(), 1.25f, 0.2f).SetLoops(2, engine::LoopType::Yoyo).OnComplete([self] {
        if (self) self->CheckDestroy();
    });
}

void PlankGenerator::CheckDestroy() {
    // With a limit of 10, the bounces after planks 1 to 9 return here and the tenth starts the
    // shrinking.
    if (static_cast<int>(_listPlanksGenerated.size()) < _maxStackSize) return;
    engine::Ref<PlankGenerator> self(this);
    engine::Tweens::Scale(transform(), 0.0f, 0.25f).SetEase(engine::Ease::InBack).OnComplete([self] {
        if (self) self->scene().Destroy(&self->object());
    });
}

}  // namespace game
