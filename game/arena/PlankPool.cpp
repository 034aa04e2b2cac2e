#include "game/arena/PlankPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/core/Game.h"

namespace game {

PlankPool::Bucket* PlankPool::Find(const BridgePlank& proto) {
    for (Bucket& b : _buckets)
        if (b.proto == &proto) return &b;
    return nullptr;
}

const PlankPool::Bucket* PlankPool::Find(const BridgePlank& proto) const {
    for (const Bucket& b : _buckets)
        if (b.proto == &proto) return &b;
    return nullptr;
}

int PlankPool::IdleCount(const BridgePlank& proto) const {
    const Bucket* b = Find(proto);
    return b ? static_cast<int>(b->idle.size()) : 0;
}

int PlankPool::TotalCount(const BridgePlank& proto) const {
    const Bucket* b = Find(proto);
    return b ? b->total : 0;
}

PlankPool::Bucket& PlankPool::FindOrAdd(const BridgePlank& proto) {
    if (Bucket* b = Find(proto)) return *b;
    _buckets.push_back({&proto, {}, 0, 0});
    return _buckets.back();
}

void PlankPool::Reserve(const BridgePlank& proto, int count) {
    Bucket& b = FindOrAdd(proto);
    Fill(b, count - static_cast<int>(b.idle.size()));
}

void PlankPool::Grow(const BridgePlank& proto, int count) { Fill(FindOrAdd(proto), count); }

void PlankPool::ReserveLater(const BridgePlank& proto, int count) {
    Bucket& b = FindOrAdd(proto);
    b.pending = std::max(b.pending, count - static_cast<int>(b.idle.size()));
}

int PlankPool::FillPending(int budget) {
    int left = 0;
    for (Bucket& b : _buckets) {
        const int n = std::min(b.pending, std::max(0, budget));
        if (n > 0) {
            Fill(b, n);
            b.pending -= n;
            budget -= n;
        }
        left += b.pending;
    }
    return left;
}

void PlankPool::ReadyReturns(const BridgePlank& proto) {
    const Bucket* b = Find(proto);
    // A sunk plank renews the handles of its root and the parts on it.
    if (b && _holder)
        _holder->scene().ReserveRetirements(this, static_cast<std::size_t>(b->total) * (1 + proto.object().components().size()));
}

void PlankPool::Own(BridgePlank& plank, Bucket& b) {
    // Marked as coming back here when destroyed, and counted as the bucket's.
    plank._poolTemplate = b.proto;
    plank.object().setRecycler(this, &b.proto->object());
    _made.emplace_back(&plank.object());
    ++b.total;
}

void PlankPool::Fill(Bucket& b, int count) {
    engine::SceneObject* holder = _holder.get();
    if (!holder || count <= 0) return;
    engine::Transform* awake = holder->transform().parent();
    // Waking copies draws from the scene's generator (their looks): filling leaves it as it
    // was, so a race with a pool draws exactly what it drew with template copies.
    const engine::Random drawsBefore = holder->scene().random();
    const std::size_t first = b.idle.size();
    // Room for every plank to be idle at once (sunk planks come back) and to be marked.
    auto room = [](auto& v, std::size_t need) {
        if (v.capacity() < need) v.reserve(std::max(need, 2 * v.capacity()));
    };
    room(b.idle, static_cast<std::size_t>(b.total + count));
    holder->transform().ReserveChildren(static_cast<std::size_t>(b.total + count));
    room(_made, _made.size() + static_cast<std::size_t>(count));
    // All made under the map, where they wake up (creation, physics and render slots), and
    // only then all put to sleep under the inactive holder: the slots they leave are the
    // ones their spawns take again.
    for (int i = 0; i < count; ++i) {
        BridgePlank* plank = holder->scene().Instantiate(*b.proto, awake);
        if (!plank) break;
        Own(*plank, b);
        b.idle.emplace_back(plank);
    }
    for (std::size_t i = first; i < b.idle.size(); ++i)
        if (BridgePlank* p = b.idle[i].get()) p->transform().SetParent(&holder->transform(), false);
    holder->scene().random() = drawsBefore;
}

BridgePlank* PlankPool::Take(const BridgePlank& proto, engine::Vector3 position, engine::Quaternion rotation,
                             engine::Transform* parent) {
    if (!_holder) return nullptr;
    Bucket* b = &FindOrAdd(proto);
    while (!b->idle.empty() && !b->idle.back()) b->idle.pop_back();
    if (b->idle.empty() && _madeInPlace) {
        // While the map loads, its spawners' first planks are made where they are asked
        // for: no copy woken, put to sleep and woken again.
        engine::Scene& scene = _holder->scene();
        BridgePlank* plank = scene.Instantiate(proto, position, rotation, parent);
        if (!plank) return nullptr;
        Own(*plank, *b);
        if (b->idle.capacity() < static_cast<std::size_t>(b->total)) b->idle.reserve(2 * static_cast<std::size_t>(b->total));
        return plank;
    }
    if (b->idle.empty()) {
        int more = std::max(8, b->total / 4);
        engine::Log::Warning("Plank pool of \"" + proto.object().name() + "\" ran out after " + std::to_string(b->total) +
                             " planks: adding " + std::to_string(more));
        Fill(*b, more);
        if (b->idle.empty()) return nullptr;
    }
    BridgePlank* plank = b->idle.back().get();
    b->idle.pop_back();
    plank->ResetFrom(proto);
    plank->SetRandomVisual();  // drawn now, where a fresh copy draws it
    engine::Transform& t = plank->transform();
    t.SetParent(parent, false);
    t.SetPositionAndRotation(position, rotation);
    return plank;
}

bool PlankPool::Recycle(engine::SceneObject& root) {
    engine::SceneObject* holder = _holder.get();
    BridgePlank* plank = root.GetComponent<BridgePlank>();
    const BridgePlank* proto = plank ? plank->_poolTemplate : nullptr;
    Bucket* b = proto ? Find(*proto) : nullptr;
    // Going down with its map: nothing to keep it for.
    if (!holder || !b || holder->destroying()) return false;
    // Asleep, not torn down: its creation stays done, as for the planks made at load, and
    // only its first frame (OnSpawned) comes again.
    if (!root.scene().Retire(root, proto->object(), holder->transform(), engine::Scene::RetireMode::Asleep))
        return false;
    plank->Retired();
    // A slot kept for every plank made: coming back allocates nothing.
    b->idle.emplace_back(plank);
    return true;
}

void PlankPool::Release() {
    for (auto& r : _made)
        if (engine::SceneObject* o = r.get(); o && o->recycler() == this) o->setRecycler(nullptr, nullptr);
    _made.clear();
    if (_holder) _holder->scene().ReleaseRetirements(this);
}

PlankPool* PlankPool::Of(const engine::Transform* t) {
    for (; t; t = t->parent())
        if (Map* m = t->object().GetComponent<Map>()) return &m->plankPool();
    return nullptr;
}

BridgePlank* PlankPool::Spawn(engine::Scene& scene, const BridgePlank& proto, engine::Vector3 position,
                              engine::Quaternion rotation, engine::Transform* parent) {
    PlankPool* pool = Of(parent);
    if (!pool)
        if (Game* g = Game::instance(); g && g->map()) pool = &g->map()->plankPool();
    if (pool)
        if (BridgePlank* p = pool->Take(proto, position, rotation, parent)) return p;
    return scene.Instantiate(proto, position, rotation, parent);
}

}  // namespace game
