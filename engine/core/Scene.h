#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/LifeStash.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/core/Time.h"

namespace engine {

class Resources;
class Preferences;
class Platform;
class ObjectPool;

/// Owns scene objects and runs the frame loop:
/// input/UI (systems) -> physics steps due (FixedUpdate, systems' step) -> Update and
/// timed routines -> systems' after-update (tweens) -> LateUpdate -> render -> end-of-frame
/// destruction. An asset scene holds template prototypes: its objects never get callbacks.
class Scene {
public:
    explicit Scene(bool assetScene = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    Resources* resources() const { return resources_; }
    void setResources(Resources* r) { resources_ = r; }
    /// Preference storage (null in scenes built without one).
    Preferences* preferences() const { return preferences_; }
    void setPreferences(Preferences* p) { preferences_ = p; }
    /// Device and application facilities (null in bare test scenes).
    Platform* platform() const { return platform_; }
    void setPlatform(Platform* p) { platform_ = p; }
    bool isAssetScene() const { return assetScene_; }
    /// True when no renderer shows this scene (headless runs): work whose only effect is
    /// what a player would see (particles, limb poses, types that say Component::onlyShows)
    /// is skipped. Game state never is. Set it before the scene fills: components already
    /// in the frame lists stay there.
    bool nothingDraws() const { return nothingDraws_; }
    void setNothingDraws(bool v) { nothingDraws_ = v; }
    bool isQuitting() const { return quitting_; }

    // Objects.
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    /// Deep copy of `original` and its subtree; references inside the subtree are remapped
    /// to the copies. Without a position the copy keeps the original's local pose.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr);
    SceneObject* Instantiate(const SceneObject& original, Vector3 position, Quaternion rotation,
                             Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T& original, Transform* parent = nullptr) {
        return CloneOf<T>(original, Instantiate(original.object(), parent));
    }
    /// Moves the root object `original` and its subtree out of an asset scene into this
    /// one, where it starts like a fresh copy (creation callbacks included): for a
    /// prototype used once, which then no longer exists as a prototype. Null (logged)
    /// when `original` is not a root of an asset scene.
    SceneObject* Adopt(SceneObject& original, Transform* parent = nullptr);
    template <class T>
    T* Instantiate(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
        return CloneOf<T>(original, Instantiate(original.object(), position, rotation, parent));
    }
    /// Removes the object and its subtree at the end of the frame (or `delay` s of game time later).
    void Destroy(SceneObject* object, float delay = 0);
    /// Removes one component at the end of the frame.
    void Destroy(Component* component);
    /// Removes at once (callbacks included). Not for use inside an object's own callbacks.
    void DestroyImmediate(SceneObject* object);

    // Pools: copies that are put to rest instead of freed, and woken instead of built.
    /// The scene's pool of template copies made and dropped during play (effects and the like).
    ObjectPool& pool();
    /// How a retired copy waits for its next use.
    enum class RetireMode {
        /// Disabled with its creation done: on waking only OnEnable and Start run again.
        /// Handles to the root object and the components on it read as none; the copy's own
        /// references to those are for its pool to take again.
        Asleep,
        /// Destruction callbacks as Destroy runs them, and handles to the whole subtree read
        /// as none; Revive makes it a new copy of its template.
        Fresh,
    };
    /// Puts a copy of `original` to rest, inactive under `holder` (an inactive object).
    /// Children attached after the copy was made are destroyed, as they would have gone with
    /// it. False, with nothing changed, when the copy has lost the template's shape (a part
    /// or component removed or moved away): such a copy is to be freed.
    bool Retire(SceneObject& root, const SceneObject& original, Transform& holder, RetireMode mode);
    /// Readies what retiring `objects` objects and components of `owner`'s at once takes, so
    /// that it allocates nothing (pools call it where they build copies anyway). Each owner's
    /// latest count stands until it calls again or lets go; the room readied is their sum.
    void ReserveRetirements(const void* owner, std::size_t objects);
    /// `owner` retires nothing more (it is going away).
    void ReleaseRetirements(const void* owner);
    /// Wakes a copy retired Fresh as Instantiate makes a new one: names, tags, layers, active
    /// flags, local poses and fields as in `original`, at `position`/`rotation` under
    /// `parent`, then the creation callbacks in execution order.
    void Revive(SceneObject& root, const SceneObject& original, Vector3 position, Quaternion rotation,
                Transform* parent);

    std::size_t objectCount() const { return objects_.size(); }
    /// Template copies made so far (Instantiate calls): each one builds objects anew.
    std::uint64_t instantiateCount() const { return instantiateCount_; }
    /// First active object with this name (or slash path from a root).
    SceneObject* Find(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (includeInactive || o->activeInHierarchy()) o->GetComponents<T>(out);
        return out;
    }
    /// Objects without a parent.
    std::vector<SceneObject*> roots() const;

    // Frame loop.
    /// One frame that advances real time by `realDelta` seconds (game time by that times the time scale).
    void Frame(float realDelta);
    /// Runs `count` frames of `delta` seconds each (tests, headless runs).
    void RunFrames(int count, float delta = 1.0f / 60.0f);
    /// Runs ceil(seconds / delta) frames of `delta` each.
    void RunSeconds(float seconds, float delta = 1.0f / 60.0f);
    /// Tells every component the application quits (isQuitting becomes true).
    void Quit();
    void Pause(bool paused);
    /// Quit, then destroy every object with its callbacks.
    void Shutdown();

    // Systems.
    template <class S, class... A>
    S& AddSystem(A&&... args) {
        auto s = std::make_unique<S>(std::forward<A>(args)...);
        S& ref = *s;
        InsertSystem(std::move(s));
        return ref;
    }
    /// The first system of type S (or derived from it); remembered after the first find,
    /// since systems live as long as the scene.
    template <class S>
    S* GetSystem() const {
        const std::size_t slot = SystemSlot<S>();
        if (slot < systemCache_.size() && systemCache_[slot]) return static_cast<S*>(systemCache_[slot]);
        for (auto& s : systems_)
            if (auto* t = QueryCast<S>(s.get())) {
                if (slot >= systemCache_.size()) systemCache_.resize(slot + 1, nullptr);
                systemCache_[slot] = t;
                return t;
            }
        return nullptr;
    }

    // Routines (through Component::StartRoutine).
    RoutineHandle StartRoutine(Component& owner, Routine r);
    void StopRoutine(Component& owner, RoutineHandle h);
    void StopRoutinesOf(Component& owner);
    std::size_t routineCount() const;

private:
    friend class SceneObject;
    friend class Component;

    struct CallbackList {
        std::vector<Component*> items;
        std::vector<Component*> pending;
        std::size_t holes = 0;
    };
    struct RoutineEntry {
        std::uint64_t id;
        Component* owner;
        Routine::Handle handle;
        bool dead;
    };
    struct DelayedDestroy {
        Ref<SceneObject> object;
        double time;
    };

    template <class T>
    static T* CloneOf(const T& original, SceneObject* copy) {
        const auto& src = original.object().components();
        for (std::size_t i = 0; i < src.size(); ++i)
            if (src[i].get() == &original) return QueryCast<T>(copy->components()[i].get());
        return nullptr;
    }

    void InsertSystem(std::unique_ptr<SceneSystem> s);
    void SortSystems();
    static std::size_t NextSystemSlot();
    template <class S>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }
    /// Index loop: hooks may create systems (get-or-create) while the list is walked.
    template <class F>
    void ForEachSystem(F&& f) {
        ++systemDepth_;
        for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
        --systemDepth_;
        if (systemDepth_ == 0 && systemsUnsorted_) SortSystems();
    }
    void Register(std::unique_ptr<SceneObject> o);
    /// Takes `o` out of the object list and hands back its ownership.
    std::unique_ptr<SceneObject> Unregister(SceneObject& o);
    SceneObject* CloneTree(const SceneObject& original);
    void AfterInstantiate(SceneObject& root);
    static bool HasShapeOf(const SceneObject& copy, const SceneObject& original);
    bool DropForeignChildren(SceneObject& copy, const SceneObject& original);
    void RecycleInside(SceneObject& root);

    // Lifecycle.
    void ActivateComponent(Component& c);
    void DeactivateComponent(Component& c);
    void OnActiveChanged(SceneObject& root, bool nowActive);
    void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) const;
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void FlushPending(CallbackList& list, int k);
    void CompactList(CallbackList& list, int k);
    void RunList(CallbackList& list, int k);
    void RunPendingStarts();
    void RunRoutines();
    void ProcessDestroys();
    void DestroyNow(SceneObject& root);
    void FixedStep();

    bool assetScene_;
    bool nothingDraws_ = false;
    bool quitting_ = false;
    bool shutdown_ = false;
    Time time_;
    Random random_{1};
    Resources* resources_ = nullptr;
    Preferences* preferences_ = nullptr;
    Platform* platform_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    mutable std::vector<void*> systemCache_;  // by SystemSlot<S>(): the S* found
    struct ActiveScratch {
        std::vector<SceneObject*> subtree;
        std::vector<Ref<Component>> changed;
    };
    std::deque<ActiveScratch> activeScratch_;  // deque: entries stay put while nested calls add more
    std::size_t activeScratchDepth_ = 0;
    struct DestroyScratch {
        std::vector<SceneObject*> subtree;
        std::vector<Ref<SceneObject>> refs;
    };
    std::deque<DestroyScratch> destroyScratch_;
    std::size_t destroyScratchDepth_ = 0;
    std::uint64_t instantiateCount_ = 0;
    LifeStash lifeStash_;
    std::vector<std::pair<const void*, std::size_t>> retirementNeeds_;  // by owner
    std::unique_ptr<ObjectPool> pool_;
    struct ReviveScratch {
        std::vector<SceneObject*> subtree;
        std::vector<Component*> comps;
        std::vector<Ref<Component>> refs;
    };
    std::deque<ReviveScratch> reviveScratch_;  // per nesting depth: creation callbacks may spawn more
    std::size_t reviveScratchDepth_ = 0;
    std::vector<Ref<SceneObject>> recycleScratch_;
    std::vector<Ref<SceneObject>> objectDestroyBatch_;
    std::vector<Ref<Component>> componentDestroyBatch_;
    int systemDepth_ = 0;
    bool systemsUnsorted_ = false;
    CallbackList lists_[3];  // Update, LateUpdate, FixedUpdate
    int iterating_[3] = {0, 0, 0};
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<Component>> startBatch_;
    std::vector<RoutineEntry> routines_;
    std::size_t deadRoutines_ = 0;
    std::uint64_t nextRoutineId_ = 1;
    bool runningRoutines_ = false;
    std::vector<Ref<SceneObject>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<SceneObject*> scratch_;
};

}  // namespace engine
