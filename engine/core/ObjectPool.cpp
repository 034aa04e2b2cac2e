/*
 * Keeps one bucket per template, matched by address. Spawn wakes an idle copy through
 * Scene::Revive or builds one with Instantiate, marking it so that its destruction leads back
 * here. Recycle then retires the copy under the holder and lists it as idle, while Forget takes a
 * freed copy off the counts.
 */
#include "engine/core/ObjectPool.h"

#include <algorithm>

#include "engine/core/Scene.h"

namespace engine {

ObjectPool::Bucket* ObjectPool::Find(const SceneObject& original) {
    for (Bucket& b : buckets_)
        if (b.original == &original) return &b;
    return nullptr;
}

const ObjectPool::Bucket* ObjectPool::Find(const SceneObject& original) const {
    for (const Bucket& b : buckets_)
        if (b.original == &original) return &b;
    return nullptr;
}

int ObjectPool::IdleCount(const SceneObject& original) const {
    const Bucket* b = Find(original);
    if (!b) return 0;
    int n = 0;
    // Handles of freed copies stay listed until Spawn pops them, so only live ones count.
    for (const auto& r : b->idle) n += r ? 1 : 0;
    return n;
}

int ObjectPool::TotalCount(const SceneObject& original) const {
    const Bucket* b = Find(original);
    return b ? b->total : 0;
}

// An object with two components and a child with one gives 3 + 2 = 5.
std::size_t ObjectPool::PartsOf(const SceneObject& o) {
    std::size_t n = 1 + o.components().size();
    for (const Transform* c : o.transform().children()) n += PartsOf(c->object());
    return n;
}

Transform& ObjectPool::Holder() {
    if (!holder_) {
        SceneObject* h = scene_.CreateObject("ObjectPool");
        // Being inactive, it makes Retire's reparenting switch the copy off.
        h->SetActive(false);
        holder_ = h;
    }
    return holder_->transform();
}

SceneObject* ObjectPool::Spawn(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    Bucket* b = Find(original);
    if (!b) {
        buckets_.push_back({&original, {}, 0, 0});
        b = &buckets_.back();
    }
    while (!b->idle.empty()) {
        SceneObject* copy = b->idle.back().get();
        b->idle.pop_back();
        if (!copy) continue;  // freed meanwhile (shut down with its holder)
        scene_.Revive(*copy, original, position, rotation, parent);
        return copy;
    }
    SceneObject* copy = scene_.Instantiate(original, position, rotation, parent);
    if (copy) {
        copy->setRecycler(this, &original);
        ++b->total;
        // Room for its coming back, readied now while building anyway.
        const auto room = static_cast<std::size_t>(b->total);
        // Doubling avoids growing on each copy: the first asks for 2 slots, the third for 6.
        if (b->idle.capacity() < room) b->idle.reserve(2 * room);
        ++made_;
        Transform& holder = Holder();
        if (holder.children().capacity() < made_) holder.ReserveChildren(2 * made_);
        b->parts = PartsOf(*copy);
        parts_ += b->parts;
        // The scene replaces this pool's earlier figure, so the running total is passed.
        scene_.ReserveRetirements(this, parts_);
    }
    return copy;
}

bool ObjectPool::Recycle(SceneObject& root) {
    const SceneObject* original = root.recycledFrom();
    Bucket* b = original ? Find(*original) : nullptr;
    if (!b || !scene_.Retire(root, *original, Holder(), Scene::RetireMode::Fresh)) return false;
    // Must follow Retire, which renews the life block: a handle taken before would read as none.
    b->idle.emplace_back(&root);
    return true;
}

void ObjectPool::Forget(const SceneObject& root) {
    const SceneObject* original = root.recycledFrom();
    Bucket* b = original ? Find(*original) : nullptr;
    if (!b || b->total == 0) return;
    --b->total;
    --made_;
    // The bucket holds the newest copy's size, which may differ from this one's; the clamp stops
    // the unsigned total from wrapping.
    parts_ -= std::min(parts_, b->parts);
}

}  // namespace engine
