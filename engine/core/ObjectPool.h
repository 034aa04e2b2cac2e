#pragma once
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRecycler.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Scene;
class Transform;

/// Copies of templates made and dropped during play (effects, blasts, sound players), reused
/// instead of built anew. A copy the pool made goes back to it when it is destroyed (at the
/// end of the frame, or after its delay, as Destroy always works): its destruction callbacks
/// run and handles to it read as none, as for any destroyed object. Spawn wakes it again as a
/// new copy of its template: registered fields, poses and flags as in the template, creation
/// callbacks again. State outside the registered fields is the component's to reset in its
/// Awake (a new copy runs it once, so resetting there changes nothing for new copies). Idle
/// copies wait inactive under one holder object of the scene.
class ObjectPool : public ObjectRecycler {
public:
    explicit ObjectPool(Scene& scene) : scene_(scene) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    /// A copy of `original` at `position`/`rotation` under `parent`: an idle one woken, or a
    /// new one when none is idle.
    SceneObject* Spawn(const SceneObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
    template <class T>
    T* Spawn(const T& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr) {
        SceneObject* copy = Spawn(original.object(), position, rotation, parent);
        return copy ? copy->template GetComponent<T>() : nullptr;
    }

    /// Idle copies of `original`, and copies of it made so far (idle or in use).
    int IdleCount(const SceneObject& original) const;
    int TotalCount(const SceneObject& original) const;

    bool Recycle(SceneObject& root) override;
    void Forget(const SceneObject& root) override;

private:
    struct Bucket {
        const SceneObject* original = nullptr;
        std::vector<Ref<SceneObject>> idle;
        int total = 0;
        std::size_t parts = 0;  // objects and components of its copies, as made
    };
    Bucket* Find(const SceneObject& original);
    const Bucket* Find(const SceneObject& original) const;
    Transform& Holder();
    static std::size_t PartsOf(const SceneObject& o);

    Scene& scene_;
    Ref<SceneObject> holder_;
    std::deque<Bucket> buckets_;  // a deque: a copy's callbacks may add a bucket while one is in hand
    std::size_t made_ = 0;   // copies made, all of which may wait under the holder at once
    std::size_t parts_ = 0;  // their objects and components, all of which may retire at once
};

}  // namespace engine
