#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/control/ITargetLockable.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Button;
class RectTransform;
}  // namespace engine

namespace game {

class TargetLockManager;

/// The on-screen reticle over the locked (or previewed) entity: two child images, child 0
/// left and child 1 right of its centre. A preview shows them grey and faint; a lock
/// brings them in from twice their rest distance while the reticle shrinks from double
/// size. Also listens to the lock button, which toggles lock mode.
class LockIndicator : public BVBehaviour {
public:
    /// The entity the reticle follows (null: hidden).
    engine::Ref<ITargetLockable> target;
    /// Rest distance of each child from the centre (child 0's |local x| on the first frame).
    float startChildOffset = 0;
    /// Length of the lock animation, seconds.
    float lockDuration = 0.2f;

    /// Preview style (grey, faint) or lock style (animated in); null hides the reticle.
    void SetTarget(ITargetLockable* newTarget, bool previewMode);
    /// Lock mode off when it was on; on (locking the best candidate) when it was off.
    void OnLockButtonPressed();
    /// Hides both children.
    void DisableIndicator();

    void Start() override;
    /// Places the reticle over the target once the camera rig has moved the camera this
    /// frame, so it never trails a moving camera by a frame.
    void LateUpdate() override;
    int executionOrder() const override { return 10001; }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("lockDuration", &LockIndicator::lockDuration);
    }

private:
    TargetLockManager* targetLockManager();
    void AnimateChild(int index);

    engine::Ref<engine::RectTransform> _rt;
    engine::Ref<engine::RectTransform> _parentRect;
    engine::Ref<TargetLockManager> _targetLockManager;
};

}  // namespace game
