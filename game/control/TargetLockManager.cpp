/*
 * Drives the lock from Update along two paths. Out of lock mode it asks each frame whether a
 * candidate is in sight and shows or hides the lock button when the answer changes. In lock mode
 * it refreshes the preview while the swipe area is held, and otherwise ends the mode once the
 * target is gone. SetLockMode passes its choice through SetLockTarget, which informs the camera
 * rig and the listeners. The best-target search and the yes-or-no search share FindLockTarget.
 */
#include "game/control/TargetLockManager.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "game/control/ButtonManagerTPS.h"
#include "game/control/CamTPS.h"
#include "game/control/CameraSwipeArea.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/SceneSingleton.h"
#include "game/util/ExtensionMethodAnimation.h"

namespace game {

LUMBER_COMPONENT(TargetLockManager);

using engine::Vector3;

namespace {
constexpr float kSightHeight = 5;  // the line of sight starts this high above the racer
}  // namespace

TargetLockManager* TargetLockManager::Instance() { return SceneInstanceSlot<TargetLockManager>().get(); }

void TargetLockManager::Awake() {
    BVBehaviour::Awake();
    // Overwrites the slot without looking at it, so the instance that wakes last is the one
    // Instance() returns.
    SceneInstanceSlot<TargetLockManager>() = this;
    ILockTargetSource::SetCurrent(this, this);
    ListenToPlayer();
}

void TargetLockManager::Start() {
    ListenToPlayer();  // the racer may have been created after this manager
    // The flag and the hidden button must agree: Update touches the button only when availability
    // differs from this flag.
    _lastLockButtonActivationInput = false;
    if (ButtonManagerTPS* b = buttonManager(); b && b->bLock) b->bLock->object().SetActive(false);
}

void TargetLockManager::OnDestroy() {
    BVBehaviour::OnDestroy();
    // The handle reads as null when the racer was destroyed first, and then there is nothing to
    // unsubscribe from.
    if (PlayerTPS* p = _listenedPlayer.get()) p->OnInterract.Remove(_interractListener);
}

void TargetLockManager::ListenToPlayer() {
    // Awake and Start both come here; this test keeps a second call from adding a second listener.
    if (_listenedPlayer) return;
    if (PlayerTPS* p = player()) {
        _listenedPlayer = p;
        _interractListener = p->OnInterract.Add(this, [this] { DisableLockMode(); });
    }
}

ButtonManagerTPS* TargetLockManager::buttonManager() {
    _buttonManagerTPS = ButtonManagerTPS::Instance();
    // The instance is looked up again on each call, so a manager created later is still found
    // after the one-time message.
    if (!_buttonManagerTPS && !_reportedNoButtons) {
        _reportedNoButtons = true;
        engine::Log::Info("_buttonManagerTPS is null");
    }
    return _buttonManagerTPS.get();
}

JoystickManagerTPS* TargetLockManager::joystickManager() {
    _joystickManagerTPS = JoystickManagerTPS::Instance();
    if (!_joystickManagerTPS && !_reportedNoJoystick) {
        _reportedNoJoystick = true;
        engine::Log::Info("_joystickManagerTPS is null");
    }
    return _joystickManagerTPS.get();
}

// Turning on without a candidate ends exactly like turning off: the target is null and the mode
// false. SetLockTarget raises onSetTarget before _isLockMode changes, so a listener still reads
// the old isLockMode() beside the new isLocked().
void TargetLockManager::SetLockMode(bool value) {
    ITargetLockable* newTarget = value ? FindBestLockTarget() : nullptr;
    SetLockTarget(newTarget);
    _isLockMode = newTarget != nullptr;
    if (CamTPS* c = cam()) c->SetLockedCamera(newTarget);
    // The count check guards GetChild(1), the second child, which is active only during lock mode.
    if (ButtonManagerTPS* b = buttonManager(); b && b->bLock && b->bLock->transform().childCount() > 1)
        b->bLock->transform().GetChild(1)->object().SetActive(_isLockMode);
}

void TargetLockManager::SetLockTarget(ITargetLockable* newTarget) {
    ITargetLockable* previous = _target.get();
    _target = newTarget;
    if (CamTPS* c = cam()) c->SetLockedCamera(newTarget);
    _isLocked = newTarget != nullptr;
    // The trace is written only on a change, while onSetTarget below is raised on every call, even
    // for the same target.
    if (previous != newTarget && engine::Trace::enabled()) {
        engine::SceneObject* o = newTarget ? newTarget->parent() : nullptr;
        engine::Trace::Emit("lock", {{"target", o ? nlohmann::json(o->name()) : nlohmann::json()}});
    }
    onSetTarget.Invoke(newTarget);
}

void TargetLockManager::SetPreviewLockTarget(ITargetLockable* newTargetPreview) {
    _targetPreview = newTargetPreview;
    onSetTargetPreview.Invoke(newTargetPreview);
}

ITargetLockable* TargetLockManager::FindBestLockTarget() { return FindBestLockTarget(*_listPotentialTargets); }

ITargetLockable* TargetLockManager::FindBestLockTarget(const TargetLockableList& list) { return FindLockTarget(list, false); }

bool TargetLockManager::AnyLockTarget(const TargetLockableList& list) { return FindLockTarget(list, true) != nullptr; }

ITargetLockable* TargetLockManager::FindLockTarget(const TargetLockableList& list, bool firstInSight) {
    CamTPS* rig = cam();
    engine::Camera* camera = rig ? rig->sceneCamera() : nullptr;
    // The rig's camera comes first, the scene's main camera second; with neither, no target can be
    // scored.
    if (!camera) camera = engine::Camera::main(scene());
    if (!camera) return nullptr;
    PlayerTPS* p = player();
    // Sight is measured from the racer, not from the camera, so a target visible on screen can
    // still be rejected behind a wall.
    Vector3 eye = (p ? p->transform().position() : transform().position()) + Vector3::up() * kSightHeight;

    // On screen and not blocked; `score` is its distance from the screen centre, squared.
    // Candidates scoring no better than `worst` are not looked at further.
    auto sighted = [&](engine::Transform& anchor, float worst, float& score) {
        Vector3 aim = anchor.position();
        Vector3 v = camera->WorldToViewportPoint(aim);
        if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) return false;
        // Viewport x and y run from 0 to 1. A target at (0.7, 0.4) scores 0.04 + 0.01 = 0.05, and
        // a screen corner scores 0.5, the largest possible. Both axes weigh the same whatever the
        // screen's shape.
        score = (v.x - 0.5f) * (v.x - 0.5f) + (v.y - 0.5f) * (v.y - 0.5f);
        // Equality is rejected too, which is what lets the earlier candidate win a tie.
        if (score >= worst) return false;
        // The line of sight last: it is the dear test, and most targets are off screen or worse.
        return !engine::Physics::Linecast(scene(), eye, aim, nullptr, blockingLayers, engine::QueryTriggers::Ignore);
    };
    const float none = std::numeric_limits<float>::infinity();
    float score = none;

    // Whether any is in sight: the one found last time mostly still is, and one line cast
    // then answers. Only the answer counts, so the order of the looks does not matter.
    ITargetLockable* triedFirst = nullptr;
    if (firstInSight) {
        ITargetLockable* last = _lastInSight.get();
        engine::Transform* anchor = last ? last->aimAnchor() : nullptr;
        auto listed = [last](const engine::Ref<ITargetLockable>& ref) { return ref.get() == last; };
        // The remembered entity may have left the list since, so it counts only if it is still
        // listed.
        if (anchor && std::find_if(list.begin(), list.end(), listed) != list.end()) {
            if (sighted(*anchor, none, score)) return last;
            // Remembered so that the loop below does not repeat a line cast that has just failed.
            triedFirst = last;
        }
    }

    float bestScore = none;
    ITargetLockable* best = nullptr;
    // With scores 0.05, 0.02 and 0.02, all unblocked, the second replaces the first and the third
    // is dropped before its line cast. With `firstInSight` bestScore stays infinite, since the
    // first hit returns.
    for (const engine::Ref<ITargetLockable>& ref : list) {
        ITargetLockable* entity = ref.get();
        if (!entity) continue;  // destroyed with its map
        engine::Transform* anchor = entity->aimAnchor();
        if (!anchor) {
            engine::SceneObject* o = entity->parent();
            engine::Log::Error(o ? "AimAnchor is null in " + o->name() : std::string("AimAnchor is null"));
            continue;
        }
        // `score` may be overwritten by a rejected candidate, so bestScore is copied from it only
        // after this test passes.
        if (entity == triedFirst || !sighted(*anchor, bestScore, score)) continue;
        if (firstInSight) {
            _lastInSight = entity;
            return entity;  // whether any exists: the rest of the line casts are moot
        }
        bestScore = score;
        best = entity;
    }
    return best;
}

// A null list counts as an empty one, which keeps _listPotentialTargets dereferenceable
// everywhere. Copying keeps the current list object, so others sharing it see the new elements;
// sharing swaps the object.
void TargetLockManager::SetListPotentialTargets(std::shared_ptr<TargetLockableList> list, bool copyElementsRef) {
    if (!list) list = std::make_shared<TargetLockableList>();
    if (copyElementsRef) {
        TargetLockableList elements = *list;  // `list` may be the current list itself
        _listPotentialTargets->clear();
        _listPotentialTargets->insert(_listPotentialTargets->end(), elements.begin(), elements.end());
    } else {
        // The list being replaced is emptied for anyone still holding it. When the same list is
        // passed in again, clearing it would lose the elements just handed over.
        if (list != _listPotentialTargets) _listPotentialTargets->clear();
        _listPotentialTargets = std::move(list);
    }
}

void TargetLockManager::Update() {
    if (_isLockMode) {
        JoystickManagerTPS* j = joystickManager();
        // While the swipe is held only the preview moves; the locked target stays, and its loss is
        // not acted on until the hold ends.
        if (j && j->cameraSwipeArea && j->cameraSwipeArea->isInputHeld) {
            SetPreviewLockTarget(FindBestLockTarget());
            return;
        }
        if (target()) return;
        SetLockMode(false);  // the target was cleared (a release with no candidate) or destroyed
        return;
    }
    bool available = AnyLockTarget(*_listPotentialTargets);
    if (available == _lastLockButtonActivationInput) return;
    ButtonManagerTPS* b = buttonManager();
    // Leaves the flag as it was, so the change is tried again next frame once a button exists.
    if (!b || !b->bLock) return;
    ExtensionMethodAnimation::SetActiveAnimated(b->bLock->object(), available, Vector3::zero(), nullptr);
    _lastLockButtonActivationInput = available;
}

// The height difference is dropped so that the racer turns without tilting. From the origin to an
// anchor at (3, 4, 3), d becomes (3, 0, 3), halfway between the x and z axes. The threshold on the
// squared length equals a distance of 0.0001.
bool TargetLockManager::LockedFacing(Vector3 from, engine::Quaternion& rotation) const {
    engine::Transform* aim = _isLocked ? lockedAimPoint() : nullptr;
    if (!aim) return false;
    Vector3 d = aim->position() - from;
    d.y = 0;
    // A racer standing on its own target keeps its heading rather than face nowhere.
    if (d.sqrMagnitude() > 1e-8f) rotation = engine::Quaternion::LookRotation(d, Vector3::up());
    return true;
}

engine::SceneObject* TargetLockManager::lockedObject() const {
    ITargetLockable* t = target();
    return t ? t->parent() : nullptr;
}

// Does not test _isLocked, which stays true after a target is destroyed until the next
// SetLockTarget; the null from target() covers that gap.
engine::Transform* TargetLockManager::lockedAimPoint() const {
    ITargetLockable* t = target();
    return t ? t->aimAnchor() : nullptr;
}

}  // namespace game
