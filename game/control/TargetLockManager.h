#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/control/ITargetLockable.h"
#include "game/core/BVBehaviour.h"
#include "game/skills/ILockTargetSource.h"

namespace game {

class ButtonManagerTPS;
class JoystickManagerTPS;
class PlayerTPS;

/// The scene's target lock: picks the lockable entity nearest to the screen centre, shows
/// the lock button while one is in view, and publishes the locked and previewed targets.
/// While a target is locked both movement controllers face it and the camera rig shows
/// its lock camera. The newest instance is the scene's.
///
/// Idle (no lock) -> lock button -> Locked (best candidate; Idle again when there is none).
/// Locked -> finger on the swipe area -> Previewing (player camera, preview refreshed every
/// frame) -> finger up -> Locked on the best candidate then, or Lost (Idle next frame).
/// Locked -> lock button or interact -> Idle.
class TargetLockManager : public BVBehaviour, public ILockTargetSource {
public:
    static TargetLockManager* Instance();

    /// Raised whenever the lock target is set, also to null.
    engine::Event<ITargetLockable*> onSetTarget;
    /// Raised whenever the preview target is set.
    engine::Event<ITargetLockable*> onSetTargetPreview;
    /// Layers that block the line of sight (bit n is layer n; Default only by default).
    std::uint32_t blockingLayers = 1;

    bool isLockMode() const { return _isLockMode; }
    void setIsLockMode(bool value) { SetLockMode(value); }
    /// The locked entity; null when none is set or it was destroyed.
    ITargetLockable* target() const { return _target.get(); }
    ITargetLockable* targetPreview() const { return _targetPreview.get(); }
    bool isLocked() const { return _isLocked; }
    const TargetLockableList& listPotentialTargets() const { return *_listPotentialTargets; }

    /// Lock mode on (locks the best candidate; stays off when there is none) or off.
    void SetLockMode(bool value);
    /// Sets the lock target (null clears it), switches the lock camera, raises onSetTarget.
    void SetLockTarget(ITargetLockable* newTarget);
    void SetPreviewLockTarget(ITargetLockable* newTargetPreview);
    /// The candidate in line of sight and on screen nearest to the screen centre (the
    /// earlier one on a tie), or null.
    ITargetLockable* FindBestLockTarget();
    ITargetLockable* FindBestLockTarget(const TargetLockableList& list);
    /// Whether FindBestLockTarget(list) would find one (cheaper: stops at the first).
    bool AnyLockTarget(const TargetLockableList& list);
    /// Empties the candidate list, then copies `list`'s elements into it or, without
    /// `copyElementsRef`, shares `list` itself from then on.
    void SetListPotentialTargets(std::shared_ptr<TargetLockableList> list, bool copyElementsRef);

    /// While a target is locked: `rotation` becomes the turn about the vertical axis from
    /// `from` toward the target's aim anchor, and the answer is true (both movement
    /// controllers face a lock at once). False, with `rotation` untouched, otherwise.
    bool LockedFacing(engine::Vector3 from, engine::Quaternion& rotation) const;

    // What skills read.
    engine::SceneObject* lockedObject() const override;
    engine::Transform* lockedAimPoint() const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("blockingLayers", &TargetLockManager::blockingLayers);
    }

private:
    /// The best candidate, or with `firstInSight` the first one on screen and in sight.
    ITargetLockable* FindLockTarget(const TargetLockableList& list, bool firstInSight);
    void DisableLockMode() { SetLockMode(false); }
    void ListenToPlayer();
    ButtonManagerTPS* buttonManager();
    JoystickManagerTPS* joystickManager();

    bool _isLockMode = false;
    engine::Ref<ITargetLockable> _target;
    engine::Ref<ITargetLockable> _targetPreview;
    // The candidate last found in sight by AnyLockTarget: looked at first next time.
    engine::Ref<ITargetLockable> _lastInSight;
    bool _lastLockButtonActivationInput = false;
    std::shared_ptr<TargetLockableList> _listPotentialTargets = std::make_shared<TargetLockableList>();
    bool _isLocked = false;
    engine::Ref<ButtonManagerTPS> _buttonManagerTPS;
    engine::Ref<JoystickManagerTPS> _joystickManagerTPS;
    engine::Ref<PlayerTPS> _listenedPlayer;
    engine::ListenerId _interractListener = 0;
    // Missing managers are reported once, not every frame.
    bool _reportedNoButtons = false;
    bool _reportedNoJoystick = false;
};

}  // namespace game
