/*
 * Drives a two-part reticle from lock events. Start subscribes to the manager's target and preview
 * events, and both end in SetTarget, which stores the target and then restyles, animates or hides
 * the child images. The lock button changes the manager's state and asks it for a target, leaving
 * the look of the reticle to those events. LateUpdate separately projects the stored target's
 * anchor and moves the whole reticle, so placement never competes with the tweens on scale, child
 * offsets and colour.
 */
#include "game/control/LockIndicator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/control/ButtonManagerTPS.h"
#include "game/control/CamTPS.h"
#include "game/control/TargetLockManager.h"

namespace game {

LUMBER_COMPONENT(LockIndicator);

using engine::Color;
using engine::Vector3;

namespace {
constexpr int kChildren = 2;
const Color kPreviewColor{0.8f, 0.8f, 0.8f, 0.4f};

// Null for a missing child, so callers skip it and a reticle with fewer than two children still
// works.
engine::SceneObject* Child(const engine::Transform& t, int i) {
    return i < t.childCount() ? &t.GetChild(i)->object() : nullptr;
}
}  // namespace

TargetLockManager* LockIndicator::targetLockManager() {
    // Looked up anew on each call; the field only holds the latest result and is not read as a
    // cache.
    _targetLockManager = TargetLockManager::Instance();
    return _targetLockManager.get();
}

void LockIndicator::Start() {
    _rt = GetComponent<engine::RectTransform>();
    _parentRect = transform().parent() ? transform().parent()->object().GetComponent<engine::RectTransform>() : nullptr;
    // Has to be read before the first lock, because AnimateChild moves child 0 and derives both
    // its start and end positions from this distance.
    if (engine::SceneObject* c0 = Child(transform(), 0))
        startChildOffset = std::fabs(c0->transform().localPosition().x);
    DisableIndicator();
    if (TargetLockManager* m = targetLockManager()) {
        m->onSetTarget.Add(this, [this](ITargetLockable* t) { SetTarget(t, false); });
        m->onSetTargetPreview.Add(this, [this](ITargetLockable* t) { SetTarget(t, true); });
    } else {
        engine::Log::Error("targetLockManager is null");
    }
    if (ButtonManagerTPS* b = ButtonManagerTPS::Instance(); b && b->bLock)
        b->bLock->onClick.Add(this, [this] { OnLockButtonPressed(); });
}

void LockIndicator::DisableIndicator() {
    for (int i = 0; i < kChildren; ++i)
        if (engine::SceneObject* c = Child(transform(), i)) c->SetActive(false);
}

void LockIndicator::OnLockButtonPressed() {
    TargetLockManager* m = targetLockManager();
    if (!m) {
        engine::Log::Error("targetLockManager is null");
        return;
    }
    // The old value is kept because the mode is flipped on the next line, while the choice to look
    // for a target depends on what it was before the press.
    bool was = m->isLockMode();
    m->setIsLockMode(!was);
    // Asking for a lock announces the target a second time (also when it is null).
    if (!was) m->SetLockTarget(m->FindBestLockTarget());
}

void LockIndicator::SetTarget(ITargetLockable* newTarget, bool previewMode) {
    target = newTarget;
    StopAllRoutines();
    if (previewMode) {
        for (int i = 0; i < kChildren; ++i) {
            engine::SceneObject* c = Child(transform(), i);
            if (!c) continue;
            c->SetActive(true);
            // A lock animation still running would paint over the preview style.
            engine::Tweens::Kill(c->transform(), false);
            if (engine::Image* img = c->GetComponent<engine::Image>()) {
                engine::Tweens::Kill(*img, false);
                img->setColor(kPreviewColor);
            }
        }
    }
    // Comes after the preview block, so a null preview also stops the children's running tweens
    // before they are hidden.
    if (!target) {
        DisableIndicator();
        return;
    }
    if (previewMode) return;
    for (int i = 0; i < kChildren; ++i) AnimateChild(i);
    // A second lock within lockDuration would otherwise leave two tweens driving the same scale.
    engine::Tweens::Kill(transform(), false);
    transform().setLocalScale({2, 2, 2});
    engine::Tweens::Scale(transform(), Vector3::one(), lockDuration).SetEase(engine::Ease::InCubic);
}

void LockIndicator::AnimateChild(int index) {
    engine::SceneObject* c = Child(transform(), index);
    if (!c) return;
    c->SetActive(true);
    engine::Transform& t = c->transform();
    engine::Image* img = c->GetComponent<engine::Image>();
    engine::Tweens::Kill(t, false);
    if (img) engine::Tweens::Kill(*img, false);
    // With startChildOffset 50, child 0 slides from -100 to -50 and child 1 from 100 to 50.
    float side = index == 0 ? -1.0f : 1.0f;
    t.setLocalPosition({side * 2 * startChildOffset, 0, 0});
    engine::Tweens::LocalMoveX(t, side * startChildOffset, lockDuration).SetEase(engine::Ease::InCubic);
    if (img) {
        // The tween callbacks hold this reference by value and test it on each call, so an image
        // destroyed in mid-animation is not touched.
        engine::Ref<engine::Image> keep(img);
        engine::Tweens::To(
            *img, [keep] { return keep ? keep->color() : Color::white(); },
            [keep](Color col) {
                if (keep) keep->setColor(col);
            },
            Color::white(), lockDuration)
            .SetEase(engine::Ease::OutCubic);
    }
}

void LockIndicator::LateUpdate() {
    ITargetLockable* t = target.get();
    if (!t || !_rt || !_parentRect) return;
    engine::Transform* anchor = t->aimAnchor();
    CamTPS* rig = cam();
    engine::Camera* camera = rig ? rig->sceneCamera() : nullptr;
    if (!anchor || !camera) return;
    Vector3 screen = camera->WorldToScreenPoint(anchor->position());
    if (screen.z <= 0) return;  // behind the camera the projection is mirrored: keep the last place
    engine::Vector2 local;
    // The anchored position is relative to the parent, so the screen point is first converted into
    // the parent's rectangle; if that fails, the reticle stays where it was.
    if (engine::RectTransform::ScreenPointToLocalPointInRectangle(*_parentRect, {screen.x, screen.y}, nullptr, local))
        _rt->setAnchoredPosition(local);
}

}  // namespace game
