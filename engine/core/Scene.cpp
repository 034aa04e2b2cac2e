#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/CloneContext.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"

namespace engine {

namespace {
constexpr int kUpdate = 0, kLate = 1, kFixed = 2;
constexpr unsigned kWantBit[3] = {1, 2, 4};
constexpr int kMaxFixedStepsPerFrame = 8;

// The scratch buffers of one nesting depth of a walk whose callbacks may start the same walk
// again: taken on entry (made the first time that depth is reached), handed back on return
// with the handles it holds dropped, so walking allocates nothing once each depth has been met.
template <class Scratch>
class ScratchLevel {
public:
    ScratchLevel(std::deque<Scratch>& levels, std::size_t& depth) : depth_(depth) {
        if (depth == levels.size()) levels.emplace_back();
        scratch_ = &levels[depth++];
    }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;
    ~ScratchLevel() {
        if constexpr (requires { scratch_->refs.clear(); }) scratch_->refs.clear();
        --depth_;
    }
    Scratch& get() const { return *scratch_; }

private:
    std::size_t& depth_;
    Scratch* scratch_;
};
}  // namespace

Scene::Scene(bool assetScene) : assetScene_(assetScene) {
    // Both sides of the destroy hand-over keep room, so a destroy in a race allocates nothing.
    pendingObjectDestroys_.reserve(64);
    objectDestroyBatch_.reserve(64);
    delayedDestroys_.reserve(64);
    // Bursts of timed callbacks (a whole stack knocked off at once) fit without growing.
    routines_.reserve(256);
}

Scene::~Scene() { Shutdown(); }

ObjectPool& Scene::pool() {
    if (!pool_) pool_ = std::make_unique<ObjectPool>(*this);
    return *pool_;
}

std::size_t Scene::NextSystemSlot() {
    static std::size_t next = 0;
    return next++;
}

void Scene::InsertSystem(std::unique_ptr<SceneSystem> s) {
    systems_.push_back(std::move(s));
    // A system created from inside another system's hook joins at the end; order is
    // restored once that phase is over.
    if (systemDepth_ > 0)
        systemsUnsorted_ = true;
    else
        SortSystems();
}

void Scene::SortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
    systemsUnsorted_ = false;
}

void Scene::Register(std::unique_ptr<SceneObject> o) {
    o->sceneIndex_ = objects_.size();
    objects_.push_back(std::move(o));
}

std::unique_ptr<SceneObject> Scene::Unregister(SceneObject& o) {
    // The last object takes its slot: removal is O(1) and the order of the rest holds.
    const std::size_t idx = o.sceneIndex_;
    std::unique_ptr<SceneObject> owned = std::move(objects_[idx]);
    if (idx != objects_.size() - 1) {
        objects_[idx] = std::move(objects_.back());
        objects_[idx]->sceneIndex_ = idx;
    }
    objects_.pop_back();
    return owned;
}

SceneObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto o = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = o.get();
    Register(std::move(o));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        raw->transform_.MarkDirty();
        raw->activeInHierarchy_ = parent->object().activeInHierarchy();
    }
    return raw;
}

// ---- Instantiate ---------------------------------------------------------------------

namespace {
struct CloneItem {
    const SceneObject* src;
    SceneObject* dstParent;
};
/// Scratch reused by every clone on this thread (a clone runs no callbacks, so it never nests).
struct CloneScratch {
    CloneContext ctx;
    std::vector<CloneItem> stack;
    std::vector<std::pair<const Component*, Component*>> order;  // components in copy order
};
thread_local CloneScratch t_cloneScratch;
}  // namespace

SceneObject* Scene::CloneTree(const SceneObject& original) {
    const ComponentTypes* types = ComponentTypes::Installed();
    CloneContext& ctx = t_cloneScratch.ctx;
    std::vector<CloneItem>& stack = t_cloneScratch.stack;
    ctx.Clear();
    stack.clear();
    stack.push_back({&original, nullptr});
    // Pass 1: objects and empty components, keeping the hierarchy and local poses.
    SceneObject* root = nullptr;
    while (!stack.empty()) {
        CloneItem it = stack.back();
        stack.pop_back();
        const SceneObject& s = *it.src;
        auto o = std::make_unique<SceneObject>(*this, s.name_);
        SceneObject* d = o.get();
        Register(std::move(o));
        d->tag_ = s.tag_;
        d->layer_ = s.layer_;
        d->activeSelf_ = s.activeSelf_;
        d->activeInHierarchy_ = false;  // activation runs after the whole copy exists
        d->transform_.localPosition_ = s.transform_.localPosition();
        d->transform_.localRotation_ = s.transform_.localRotation();
        d->transform_.localScale_ = s.transform_.localScale_;
        d->transform_.dirty_ = true;
        if (it.dstParent) {
            d->transform_.parent_ = &it.dstParent->transform_;
            it.dstParent->transform_.children_.push_back(&d->transform_);
        } else {
            root = d;
        }
        ctx.objects.emplace_back(&s, d);
        d->components_.reserve(s.components_.size());
        d->transform_.children_.reserve(s.transform_.children_.size());
        for (auto& c : s.components_) {
            std::unique_ptr<Component> copy = types ? types->CreateLike(*c) : nullptr;
            if (!copy) {
                Log::Error("Instantiate: component type not registered on \"" + s.name_ + "\"");
                continue;
            }
            copy->object_ = d;
            copy->enabled_ = c->enabled_;
            ctx.components.emplace_back(c.get(), copy.get());
            d->components_.push_back(std::move(copy));
        }
        // Children in order: push reversed so the first child is copied first.
        const auto& ch = s.transform_.children_;
        for (auto r = ch.rbegin(); r != ch.rend(); ++r) stack.push_back({&(*r)->object(), d});
    }
    // Pass 2: fields, with references into the subtree remapped to the copies.
    std::vector<std::pair<const Component*, Component*>>& order = t_cloneScratch.order;
    order.assign(ctx.components.begin(), ctx.components.end());
    ctx.Sort();
    for (auto [src, dst] : order) types->CopyFields(*src, *dst, ctx);
    return root;
}

void Scene::AfterInstantiate(SceneObject& root) {
    Transform* p = root.transform_.parent_;
    bool parentActive = !p || p->object().activeInHierarchy();
    // Set the hierarchy flags, then run creation callbacks for what is active.
    std::vector<SceneObject*> subtree;
    CollectSubtree(root, subtree);
    for (SceneObject* o : subtree) {
        Transform* op = o->transform_.parent_;
        bool pa = op ? op->object().activeInHierarchy_ : parentActive;
        o->activeInHierarchy_ = o->activeSelf_ && pa;
    }
    if (assetScene_) return;
    std::vector<Component*> comps;
    for (SceneObject* o : subtree)
        if (o->activeInHierarchy_)
            for (auto& c : o->components_) comps.push_back(c.get());
    std::stable_sort(comps.begin(), comps.end(),
                     [](Component* a, Component* b) { return a->executionOrder() < b->executionOrder(); });
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs)
        if (Component* c = r.get()) ActivateComponent(*c);
}

SceneObject* Scene::Instantiate(const SceneObject& original, Transform* parent) {
    ++instantiateCount_;
    SceneObject* root = CloneTree(original);
    if (parent) {
        root->transform_.parent_ = parent;
        parent->children_.push_back(&root->transform_);
    }
    root->transform_.MarkDirty();
    AfterInstantiate(*root);
    return root;
}

SceneObject* Scene::Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                                Transform* parent) {
    ++instantiateCount_;
    SceneObject* root = CloneTree(original);
    if (parent) {
        root->transform_.parent_ = parent;
        parent->children_.push_back(&root->transform_);
    }
    root->transform_.SetPositionAndRotation(position, rotation);
    AfterInstantiate(*root);
    return root;
}

SceneObject* Scene::Adopt(SceneObject& original, Transform* parent) {
    Scene& from = *original.scene_;
    if (&from == this || !from.assetScene_ || assetScene_ || original.transform_.parent_) {
        Log::Error("Adopt: \"" + original.name_ + "\" is not a prototype root of another scene");
        return nullptr;
    }
    ++instantiateCount_;
    // Registered in the order a copy would be (parents first, children in order), so the
    // scene's object order, and all that follows from it, is the same as with a copy.
    std::vector<SceneObject*> stack{&original};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        std::unique_ptr<SceneObject> owned = from.Unregister(*o);
        owned->scene_ = this;
        owned->activeInHierarchy_ = false;  // activation runs once the whole tree is here
        owned->transform_.dirty_ = true;
        Register(std::move(owned));
        const auto& ch = o->transform_.children_;
        for (auto r = ch.rbegin(); r != ch.rend(); ++r) stack.push_back(&(*r)->object());
    }
    if (parent) {
        original.transform_.parent_ = parent;
        parent->children_.push_back(&original.transform_);
    }
    original.transform_.MarkDirty();
    AfterInstantiate(original);
    return &original;
}

// ---- lifecycle -----------------------------------------------------------------------

void Scene::ActivateComponent(Component& c) {
    if (assetScene_ || c.destroyed_) return;
    Ref<Component> self(&c);
    if (!c.object_->activeInHierarchy()) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        if (!self || c.destroyed_) return;
    }
    if (c.enabled_ && !c.enabledCalled_ && c.object_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        c.OnEnable();
        if (!self || !c.enabledCalled_) return;
        if (!c.started_)
            pendingStarts_.push_back(self);
        else
            AddToLists(c);
    }
}

void Scene::DeactivateComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    RemoveFromLists(c);
    c.OnDisable();
}

void Scene::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const {
    std::size_t start = out.size();
    out.push_back(&root);
    for (std::size_t i = start; i < out.size(); ++i)
        for (Transform* ch : out[i]->transform_.children_) out.push_back(&ch->object());
}

void Scene::OnActiveChanged(SceneObject& root, bool nowActive) {
    // Buffers kept per nesting depth (callbacks may activate other objects), so a steady
    // frame that shows and hides objects allocates nothing.
    ScratchLevel level(activeScratch_, activeScratchDepth_);
    ActiveScratch& scratch = level.get();
    std::vector<SceneObject*>& subtree = scratch.subtree;
    std::vector<Ref<Component>>& changed = scratch.changed;
    subtree.clear();
    changed.clear();
    CollectSubtree(root, subtree);
    for (SceneObject* o : subtree) {
        bool now = (o == &root) ? nowActive : (o->activeSelf_ && o->transform_.parent_->object().activeInHierarchy_);
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        for (auto& c : o->components_) changed.emplace_back(c.get());
    }
    if (assetScene_) return;
    for (auto& r : changed) {
        Component* c = r.get();
        if (!c) continue;
        if (nowActive) {
            ActivateComponent(*c);
        } else {
            if (c->routineCount_ > 0) StopRoutinesOf(*c);
            DeactivateComponent(*c);
        }
    }
}

void Scene::AddToLists(Component& c) {
    const bool unseen = nothingDraws_ && c.onlyShows();
    for (int k = 0; k < 3; ++k) {
        if (!(c.wants_ & kWantBit[k]) || (c.inLists_ & kWantBit[k])) continue;
        if (unseen && k != kFixed) continue;
        c.inLists_ |= kWantBit[k];
        lists_[k].pending.push_back(&c);
        c.listIndex_[k] = static_cast<std::size_t>(-1);  // pending
    }
}

void Scene::RemoveFromLists(Component& c) {
    if (shutdown_) {
        // Shutdown drops the lists whole; searching the pending ones per component made
        // tearing down a scene quadratic.
        for (int k = 0; k < 3; ++k) c.inLists_ &= ~kWantBit[k];
        return;
    }
    for (int k = 0; k < 3; ++k) {
        if (!(c.inLists_ & kWantBit[k])) continue;
        c.inLists_ &= ~kWantBit[k];
        CallbackList& l = lists_[k];
        if (c.listIndex_[k] == static_cast<std::size_t>(-1)) {
            auto it = std::find(l.pending.begin(), l.pending.end(), &c);
            if (it != l.pending.end()) *it = nullptr;
        } else {
            l.items[c.listIndex_[k]] = nullptr;
            ++l.holes;
        }
    }
}

void Scene::FlushPending(CallbackList& l, int k) {
    if (l.pending.empty()) return;
    // Newcomers go after every listed component of the same or a lower order and keep their
    // arrival order among equals: sorted by insertion (stable, mostly in order already) and
    // merged from the back in one pass. An insert and a re-index per component made a big
    // batch, such as a whole map at start, quadratic.
    std::size_t m = 0;
    for (Component* c : l.pending)
        if (c) l.pending[m++] = c;
    l.pending.resize(m);
    for (std::size_t i = 1; i < m; ++i) {
        Component* c = l.pending[i];
        int order = c->executionOrder();
        std::size_t j = i;
        for (; j > 0 && l.pending[j - 1]->executionOrder() > order; --j) l.pending[j] = l.pending[j - 1];
        l.pending[j] = c;
    }
    CompactList(l, k);
    std::size_t old = l.items.size();
    l.items.resize(old + m);
    std::size_t i = old, j = m, w = old + m;
    while (j > 0) {
        if (i > 0 && l.items[i - 1]->executionOrder() > l.pending[j - 1]->executionOrder())
            l.items[--w] = l.items[--i];
        else
            l.items[--w] = l.pending[--j];
    }
    for (std::size_t x = i; x < old + m; ++x) l.items[x]->listIndex_[k] = x;
    l.pending.clear();
}

void Scene::CompactList(CallbackList& l, int k) {
    if (l.holes == 0) return;
    std::size_t w = 0;
    for (std::size_t i = 0; i < l.items.size(); ++i) {
        Component* c = l.items[i];
        if (!c) continue;
        c->listIndex_[k] = w;
        l.items[w++] = c;
    }
    l.items.resize(w);
    l.holes = 0;
}

void Scene::RunList(CallbackList& l, int k) {
    FlushPending(l, k);
    ++iterating_[k];
    const std::size_t n = l.items.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = l.items[i];
        if (!c) continue;
        switch (k) {
            case kUpdate: c->Update(); break;
            case kLate: c->LateUpdate(); break;
            default: c->FixedUpdate(); break;
        }
        // The base hook clears the wants bit: the type does not override it.
        if (!(c->wants_ & kWantBit[k]) && l.items[i] == c) {
            c->inLists_ &= ~kWantBit[k];
            l.items[i] = nullptr;
            ++l.holes;
        }
    }
    --iterating_[k];
    if (l.holes > 0) CompactList(l, k);
}

void Scene::RunPendingStarts() {
    while (!pendingStarts_.empty()) {
        startBatch_.swap(pendingStarts_);
        // Stable by execution order, in place: std::stable_sort takes a heap buffer, and
        // batches are short and almost always of one order already.
        auto order = [](const Ref<Component>& r) { return r ? r->executionOrder() : 0; };
        for (std::size_t i = 1; i < startBatch_.size(); ++i) {
            int o = order(startBatch_[i]);
            std::size_t j = i;
            if (order(startBatch_[j - 1]) <= o) continue;
            Ref<Component> moving = std::move(startBatch_[i]);
            for (; j > 0 && order(startBatch_[j - 1]) > o; --j) startBatch_[j] = std::move(startBatch_[j - 1]);
            startBatch_[j] = std::move(moving);
        }
        for (auto& r : startBatch_) {
            Component* c = r.get();
            if (!c || c->started_ || c->destroyed_ || !c->enabledCalled_) continue;
            c->started_ = true;
            c->Start();
            if (r.get() && c->enabledCalled_ && !c->destroyed_) AddToLists(*c);
        }
        startBatch_.clear();
    }
}

// ---- routines ------------------------------------------------------------------------

RoutineHandle Scene::StartRoutine(Component& owner, Routine r) {
    Routine::Handle h = r.release();
    if (!h) return {};
    if (assetScene_ || !owner.isActiveAndEnabled() || owner.destroyed_) {
        // Unity-like: a routine cannot start on an inactive object.
        h.destroy();
        return {};
    }
    h.promise().time = &time_;
    h.promise().frameCounter = &time_.frameCount_;
    std::uint64_t id = nextRoutineId_++;
    routines_.push_back({id, &owner, h, false});
    ++owner.routineCount_;
    std::size_t index = routines_.size() - 1;
    // Run up to the first wait at once.
    h.resume();
    // The entry may have moved (a nested start reallocates); find it again.
    if (index >= routines_.size() || routines_[index].id != id) {
        for (index = 0; index < routines_.size(); ++index)
            if (routines_[index].id == id) break;
    }
    if (index < routines_.size() && !routines_[index].dead && h.done()) {
        RoutineEntry& e = routines_[index];
        e.dead = true;
        ++deadRoutines_;
        --e.owner->routineCount_;
        Routine::Destroy(e.handle);
        e.handle = {};
    }
    return {id};
}

void Scene::StopRoutine(Component& owner, RoutineHandle h) {
    if (!h) return;
    for (auto& e : routines_) {
        if (e.id == h.id && !e.dead && e.owner == &owner) {
            e.dead = true;
            ++deadRoutines_;
            --owner.routineCount_;
            // Destroying the running frame from inside itself is not allowed: defer.
            if (!runningRoutines_) {
                Routine::Destroy(e.handle);
                e.handle = {};
            }
            return;
        }
    }
}

void Scene::StopRoutinesOf(Component& owner) {
    if (owner.routineCount_ == 0) return;
    for (auto& e : routines_) {
        if (e.dead || e.owner != &owner) continue;
        e.dead = true;
        ++deadRoutines_;
        --owner.routineCount_;
        if (!runningRoutines_) {
            Routine::Destroy(e.handle);
            e.handle = {};
        }
    }
}

std::size_t Scene::routineCount() const { return routines_.size() - deadRoutines_; }

void Scene::RunRoutines() {
    runningRoutines_ = true;
    const std::size_t n = routines_.size();
    const long frame = time_.frameCount_;
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].dead) continue;
        Routine::Handle h = routines_[i].handle;
        bool done = Routine::Step(h, time_, frame);
        RoutineEntry& e = routines_[i];  // vector may have grown during the step
        if (done && !e.dead) {
            e.dead = true;
            ++deadRoutines_;
            --e.owner->routineCount_;
        }
    }
    runningRoutines_ = false;
    if (deadRoutines_ > 0) {
        std::size_t w = 0;
        for (std::size_t i = 0; i < routines_.size(); ++i) {
            RoutineEntry& e = routines_[i];
            if (e.dead) {
                if (e.handle) Routine::Destroy(e.handle);
                continue;
            }
            routines_[w++] = e;
        }
        routines_.resize(w);
        deadRoutines_ = 0;
    }
}

// ---- destruction ---------------------------------------------------------------------

void Scene::Destroy(SceneObject* object, float delay) {
    if (!object || object->pendingDestroy_) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<SceneObject>(object), time_.timeAsDouble() + delay});
        return;
    }
    object->pendingDestroy_ = true;
    pendingObjectDestroys_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroyRequested_) return;
    component->destroyRequested_ = true;
    pendingComponentDestroys_.emplace_back(component);
}

void Scene::DestroyNow(SceneObject& root) {
    // A pooled copy goes back to its pool rather than being freed.
    if (ObjectRecycler* r = root.recycler_; r && !shutdown_ && r->Recycle(root)) return;
    if (!shutdown_) RecycleInside(root);
    // Per nesting depth, as for activation changes: destroying allocates nothing.
    ScratchLevel level(destroyScratch_, destroyScratchDepth_);
    DestroyScratch& scratch = level.get();
    std::vector<SceneObject*>& subtree = scratch.subtree;
    subtree.clear();
    CollectSubtree(root, subtree);
    std::vector<Ref<SceneObject>>& refs = scratch.refs;
    refs.assign(subtree.begin(), subtree.end());
    for (auto& r : refs) {
        SceneObject* o = r.get();
        if (!o) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            if (c->routineCount_ > 0) StopRoutinesOf(*c);
            DeactivateComponent(*c);
            c->destroyed_ = true;
            if (c->awoken_) c->OnDestroy();
        }
    }
    // Callbacks may have reparented children away; re-collect what is still below.
    SceneObject* rootLive = refs.front().get();
    if (!rootLive) return;
    subtree.clear();
    CollectSubtree(*rootLive, subtree);
    rootLive->transform_.DetachFromParent();
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            if (!c->destroyed_) {  // attached during the callbacks above
                if (c->routineCount_ > 0) StopRoutinesOf(*c);
                DeactivateComponent(*c);
                c->destroyed_ = true;
                if (c->awoken_) c->OnDestroy();
            }
            if (c->routineCount_ > 0) StopRoutinesOf(*c);
            RemoveFromLists(*c);
        }
    }
    // Recyclers hear of the copies they lose while all of them still stand: a map's plank
    // pool goes with the map, which is freed before the planks below it.
    if (!shutdown_)
        for (SceneObject* o : subtree)
            if (o->recycler_) o->recycler_->Forget(*o);
    // Free children before parents is not required: ownership is flat.
    for (SceneObject* o : subtree) {
        std::unique_ptr<SceneObject> owned = Unregister(*o);
        owned->transform_.children_.clear();
        owned.reset();
    }
}

// ---- pools ---------------------------------------------------------------------------

bool Scene::HasShapeOf(const SceneObject& copy, const SceneObject& original) {
    const auto& cc = copy.components_;
    const auto& oc = original.components_;
    if (cc.size() != oc.size()) return false;
    for (std::size_t i = 0; i < cc.size(); ++i)
        if (typeid(*cc[i]) != typeid(*oc[i]) || cc[i]->destroyRequested_) return false;
    const auto& ch = copy.transform_.children_;
    const auto& oh = original.transform_.children_;
    if (ch.size() < oh.size()) return false;
    for (std::size_t i = 0; i < oh.size(); ++i)
        if (!HasShapeOf(ch[i]->object(), oh[i]->object())) return false;
    return true;
}

bool Scene::DropForeignChildren(SceneObject& copy, const SceneObject& original) {
    auto& ch = copy.transform_.children_;
    const std::size_t own = original.transform_.children_.size();
    while (ch.size() > own) {
        const std::size_t before = ch.size();
        DestroyNow(ch.back()->object());
        if (ch.size() >= before) return false;
    }
    for (std::size_t i = 0; i < own; ++i)
        if (!DropForeignChildren(ch[i]->object(), original.transform_.children_[i]->object())) return false;
    return true;
}

void Scene::RecycleInside(SceneObject& root) {
    // Copies below whose recyclers want them back (sound players riding on a level's
    // planks when its map goes) are taken out before the parent goes.
    std::vector<Ref<SceneObject>>& found = recycleScratch_;
    const std::size_t first = found.size();  // a recycler's callbacks may destroy more
    scratch_.clear();
    CollectSubtree(root, scratch_);
    for (std::size_t i = 1; i < scratch_.size(); ++i)
        if (scratch_[i]->recycler_ && scratch_[i]->recycler_->RecyclesFromDestroyedParents())
            found.emplace_back(scratch_[i]);
    for (std::size_t i = first; i < found.size(); ++i) {
        SceneObject* o = found[i].get();
        if (!o || !o->recycler_) continue;
        bool below = false;  // not already taken out along with another copy
        for (const Transform* t = o->transform_.parent_; t && !below; t = t->parent_) below = t == &root.transform_;
        if (below) o->recycler_->Recycle(*o);
    }
    found.resize(first);
}

bool Scene::Retire(SceneObject& root, const SceneObject& original, Transform& holder, RetireMode mode) {
    if (shutdown_ || !HasShapeOf(root, original)) return false;
    // What rode along (a sound on a plank) goes as it would have gone with its carrier.
    if (!DropForeignChildren(root, original) || !HasShapeOf(root, original)) return false;
    Ref<SceneObject> self(&root);
    root.transform_.SetParent(&holder, false);  // disable callbacks, routines stopped
    if (!self || root.transform_.parent_ != &holder || !HasShapeOf(root, original)) return false;

    ScratchLevel level(destroyScratch_, destroyScratchDepth_);
    DestroyScratch& scratch = level.get();
    std::vector<SceneObject*>& subtree = scratch.subtree;
    subtree.clear();
    CollectSubtree(root, subtree);
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            if (c->routineCount_ > 0) StopRoutinesOf(*c);
            DeactivateComponent(*c);
            if (mode == RetireMode::Fresh) {
                if (c->awoken_) c->OnDestroy();
                c->awoken_ = false;
            }
            RemoveFromLists(*c);
            c->started_ = false;
            c->destroyRequested_ = false;
            c->destroyed_ = false;
            c->wants_ = Component::kWantsUpdate | Component::kWantsLateUpdate | Component::kWantsFixedUpdate;
        }
    }
    // Destruction callbacks run code: take the subtree again.
    subtree.clear();
    CollectSubtree(root, subtree);
    for (SceneObject* o : subtree) {
        o->pendingDestroy_ = false;
        if (mode == RetireMode::Asleep && o != &root) continue;
        lifeStash_.Renew(*o);
        for (auto& c : o->components_) lifeStash_.Renew(*c);
    }
    return true;
}

void Scene::ReleaseRetirements(const void* owner) {
    std::erase_if(retirementNeeds_, [owner](const auto& n) { return n.first == owner; });
}

void Scene::ReserveRetirements(const void* owner, std::size_t objects) {
    std::size_t total = 0;
    bool known = false;
    for (auto& [who, need] : retirementNeeds_) {
        if (who == owner) {
            need = objects;
            known = true;
        }
        total += need;
    }
    if (!known) {
        retirementNeeds_.emplace_back(owner, objects);
        total += objects;
    }
    lifeStash_.Stock(total);
    if (reviveScratch_.empty()) {
        // The scratch of a first-level revive, sized for an effect or a plank.
        reviveScratch_.emplace_back();
        reviveScratch_.back().subtree.reserve(64);
        reviveScratch_.back().comps.reserve(128);
        reviveScratch_.back().refs.reserve(128);
    }
}

void Scene::Revive(SceneObject& root, const SceneObject& original, Vector3 position, Quaternion rotation,
                   Transform* parent) {
    // Reset as a copy: the same walk and field copy as Instantiate, over the objects kept.
    const ComponentTypes* types = ComponentTypes::Installed();
    CloneContext& ctx = t_cloneScratch.ctx;
    ctx.Clear();
    std::vector<std::pair<const SceneObject*, SceneObject*>>& stack = ctx.objects;  // walked, then kept
    stack.emplace_back(&original, &root);
    for (std::size_t i = 0; i < stack.size(); ++i) {
        auto [s, d] = stack[i];
        if (d->name_ != s->name_) d->name_ = s->name_;
        if (d->tag_ != s->tag_) d->tag_ = s->tag_;
        d->layer_ = s->layer_;
        d->activeSelf_ = s->activeSelf_;
        d->activeInHierarchy_ = false;
        d->transform_.localPending_ = false;  // a reused copy: the original's pose wins
        d->transform_.localPosition_ = s->transform_.localPosition();
        d->transform_.localRotation_ = s->transform_.localRotation();
        d->transform_.localScale_ = s->transform_.localScale_;
        d->transform_.dirty_ = true;
        for (std::size_t k = 0; k < s->components_.size(); ++k) {
            Component* c = d->components_[k].get();
            c->enabled_ = s->components_[k]->enabled_;
            ctx.components.emplace_back(s->components_[k].get(), c);
        }
        const auto& sc = s->transform_.children_;
        for (std::size_t k = 0; k < sc.size(); ++k) stack.emplace_back(&sc[k]->object(), &d->transform_.children_[k]->object());
    }
    std::vector<std::pair<const Component*, Component*>>& order = t_cloneScratch.order;
    order.assign(ctx.components.begin(), ctx.components.end());
    ctx.Sort();
    if (types)
        for (auto [src, dst] : order) types->CopyFields(*src, *dst, ctx);

    root.transform_.DetachFromParent();
    if (parent) {
        root.transform_.parent_ = parent;
        parent->children_.push_back(&root.transform_);
    }
    root.transform_.SetPositionAndRotation(position, rotation);

    // Creation callbacks as after Instantiate, with buffers kept per nesting depth.
    ScratchLevel level(reviveScratch_, reviveScratchDepth_);
    ReviveScratch& scratch = level.get();
    scratch.subtree.clear();
    scratch.comps.clear();
    CollectSubtree(root, scratch.subtree);
    const bool parentActive = !parent || parent->object().activeInHierarchy();
    for (SceneObject* o : scratch.subtree) {
        Transform* op = o->transform_.parent_;
        bool pa = (o == &root) ? parentActive : op->object().activeInHierarchy_;
        o->activeInHierarchy_ = o->activeSelf_ && pa;
        if (o->activeInHierarchy_)
            for (auto& c : o->components_) scratch.comps.push_back(c.get());
    }
    // Stable by execution order, in place (std::stable_sort takes a heap buffer).
    auto& comps = scratch.comps;
    for (std::size_t i = 1; i < comps.size(); ++i) {
        Component* c = comps[i];
        const int o = c->executionOrder();
        std::size_t j = i;
        for (; j > 0 && comps[j - 1]->executionOrder() > o; --j) comps[j] = comps[j - 1];
        comps[j] = c;
    }
    scratch.refs.assign(comps.begin(), comps.end());
    for (auto& r : scratch.refs)
        if (Component* c = r.get()) ActivateComponent(*c);
}

void Scene::DestroyImmediate(SceneObject* object) {
    if (object) DestroyNow(*object);
}

void Scene::ProcessDestroys() {
    if (!delayedDestroys_.empty()) {
        double now = time_.timeAsDouble();
        for (std::size_t i = 0; i < delayedDestroys_.size();) {
            if (delayedDestroys_[i].time <= now) {
                if (SceneObject* o = delayedDestroys_[i].object.get()) Destroy(o);
                delayedDestroys_[i] = delayedDestroys_.back();
                delayedDestroys_.pop_back();
            } else {
                ++i;
            }
        }
    }
    // Destruction callbacks may request more; loop until none is left.
    while (!pendingComponentDestroys_.empty() || !pendingObjectDestroys_.empty()) {
        while (!pendingComponentDestroys_.empty()) {
            std::vector<Ref<Component>>& batch = componentDestroyBatch_;
            batch.clear();
            batch.swap(pendingComponentDestroys_);
            for (auto& r : batch) {
                Component* c = r.get();
                if (!c || c->destroyed_) continue;
                if (c->routineCount_ > 0) StopRoutinesOf(*c);
                DeactivateComponent(*c);
                c->destroyed_ = true;
                if (c->awoken_) c->OnDestroy();
                if (!r.get()) continue;
                RemoveFromLists(*c);
                SceneObject& o = c->object();
                auto& v = o.components_;
                for (auto it = v.begin(); it != v.end(); ++it)
                    if (it->get() == c) {
                        v.erase(it);
                        break;
                    }
            }
            batch.clear();
        }
        if (!pendingObjectDestroys_.empty()) {
            std::vector<Ref<SceneObject>>& batch = objectDestroyBatch_;
            batch.clear();
            batch.swap(pendingObjectDestroys_);
            for (auto& r : batch)
                if (SceneObject* o = r.get()) DestroyNow(*o);
            batch.clear();
        }
    }
}

// ---- frame loop ----------------------------------------------------------------------

void Scene::FixedStep() {
    time_.inFixedStep_ = true;
    RunPendingStarts();
    RunList(lists_[kFixed], kFixed);
    ForEachSystem([&](SceneSystem& s) { s.OnFixedStep(*this, time_.fixedDeltaTime_); });
    time_.inFixedStep_ = false;
}

void Scene::Frame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    time_.unscaledDeltaTime_ = realDelta;
    time_.unscaledTime_ += realDelta;
    float scaled = std::min(realDelta, time_.maximumDeltaTime_) * time_.timeScale_;
    time_.deltaTime_ = scaled;
    time_.time_ += scaled;

    ++time_.frameCount_;  // waits begun before this frame resume in it
    RunPendingStarts();
    ForEachSystem([&](SceneSystem& s) { s.OnFrameBegin(*this); });

    int steps = 0;
    while (time_.fixedTime_ + time_.fixedDeltaTime_ <= time_.time_ + 1e-7 && steps < kMaxFixedStepsPerFrame) {
        time_.fixedTime_ += time_.fixedDeltaTime_;
        FixedStep();
        ++steps;
    }
    if (steps == kMaxFixedStepsPerFrame && time_.fixedTime_ + time_.fixedDeltaTime_ <= time_.time_)
        time_.fixedTime_ = time_.time_;  // drop what cannot be caught up

    RunPendingStarts();
    RunList(lists_[kUpdate], kUpdate);
    RunRoutines();
    ForEachSystem([&](SceneSystem& s) { s.OnAfterUpdate(*this); });
    RunPendingStarts();
    RunList(lists_[kLate], kLate);
    ForEachSystem([&](SceneSystem& s) { s.OnRender(*this); });
    ProcessDestroys();
    ForEachSystem([&](SceneSystem& s) { s.OnFrameEnd(*this); });
}

void Scene::RunFrames(int count, float delta) {
    for (int i = 0; i < count; ++i) Frame(delta);
}

void Scene::RunSeconds(float seconds, float delta) {
    if (delta <= 0) return;
    // Count frames up front: summing float deltas would drift past the end.
    long n = static_cast<long>(std::ceil(static_cast<double>(seconds) / delta - 1e-4));
    for (long i = 0; i < n; ++i) Frame(delta);
}

void Scene::Quit() {
    if (quitting_) return;
    quitting_ = true;
    if (assetScene_) return;
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->awoken_) all.emplace_back(c.get());
    for (auto& r : all)
        if (Component* c = r.get()) c->OnApplicationQuit();
}

void Scene::Pause(bool paused) {
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->awoken_) all.emplace_back(c.get());
    for (auto& r : all)
        if (Component* c = r.get()) c->OnApplicationPause(paused);
}

void Scene::Shutdown() {
    if (shutdown_) return;
    Quit();
    shutdown_ = true;
    ForEachSystem([&](SceneSystem& s) { s.OnShutdown(*this); });
    // Destroy every root (callbacks included), then whatever they created meanwhile.
    for (int guard = 0; guard < 8 && !objects_.empty(); ++guard) {
        std::vector<Ref<SceneObject>> rootsNow;
        for (auto& o : objects_)
            if (!o->transform_.parent_) rootsNow.emplace_back(o.get());
        for (auto& r : rootsNow)
            if (SceneObject* o = r.get()) DestroyNow(*o);
    }
    objects_.clear();
    for (CallbackList& l : lists_) {
        l.items.clear();
        l.pending.clear();
        l.holes = 0;
    }
    for (auto& e : routines_)
        if (!e.dead && e.handle) Routine::Destroy(e.handle);
    routines_.clear();
    systemCache_.clear();
    systems_.clear();
}

// ---- queries -------------------------------------------------------------------------

std::vector<SceneObject*> Scene::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->transform_.parent_) out.push_back(o.get());
    return out;
}

SceneObject* Scene::Find(std::string_view name) const {
    auto slash = name.find('/');
    if (slash != std::string_view::npos) {
        std::string_view first = name.substr(0, slash);
        for (auto& o : objects_)
            if (!o->transform_.parent_ && o->activeInHierarchy() && o->name() == first)
                if (Transform* t = o->transform_.Find(name.substr(slash + 1))) return &t->object();
        return nullptr;
    }
    for (auto& o : objects_)
        if (o->activeInHierarchy() && o->name() == name) return o.get();
    return nullptr;
}

SceneObject* Scene::FindWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy() && o->tag() == tag) return o.get();
    return nullptr;
}

}  // namespace engine
