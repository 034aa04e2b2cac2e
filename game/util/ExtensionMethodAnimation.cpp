/*
 * Shows and hides objects by tweening scale or alpha, and moves a transform along a curve to a
 * target. The show/hide calls first kill the running tweens on their target, so a new request
 * replaces the old one. JumpIn is a coroutine that advances once per frame.
 */
#include "game/util/ExtensionMethodAnimation.h"

#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "game/util/BezierCurve.h"

namespace game {

using engine::Vector3;

void ExtensionMethodAnimation::SetActiveAnimated(engine::SceneObject& that, bool active, Vector3 normalScale,
                                                 std::function<void()> onComplete) {
    engine::Transform& t = that.transform();
    engine::Tweens::Kill(t, false);
    Vector3 to = Vector3::zero();
    if (active) {
        that.SetActive(true);
        // The squared length is compared, so a scale shorter than about 0.00001 counts as not
        // given.
        if (normalScale.sqrMagnitude() < 1e-10f) normalScale = NORMAL_SCALE;
        t.setLocalScale(Vector3::zero());
        to = normalScale;
    }
    auto tween = engine::Tweens::Scale(t, to, kDuration);
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

namespace {
void Fade(engine::Graphic& g, bool active, std::function<void()> onComplete) {
    engine::Tweens::Kill(g, false);
    // Only showing resets the alpha; hiding starts from the current one, so a half-finished
    // fade-in turns back without a jump.
    if (active) {
        engine::Color c = g.color();
        c.a = 0;
        g.setColor(c);
    }
    engine::Graphic* target = &g;
    auto tween = engine::Tweens::Fade(
        g, [target] { return target->color(); }, [target](engine::Color c) { target->setColor(c); },
        active ? 1.0f : 0.0f, ExtensionMethodAnimation::kDuration);
    if (onComplete) tween.OnComplete(std::move(onComplete));
}
}  // namespace

void ExtensionMethodAnimation::SetActiveFadeImage(engine::Image& that, bool active, std::function<void()> onComplete) {
    Fade(that, active, std::move(onComplete));
}

void ExtensionMethodAnimation::SetActiveFadeTMP(engine::Text& that, bool active, std::function<void()> onComplete) {
    Fade(that, active, std::move(onComplete));
}

engine::Routine ExtensionMethodAnimation::JumpIn(engine::Transform& that, engine::Transform& target, float jumpTime,
                                                 float jumpHeight, bool activeEnd) {
    // Either object may be destroyed between frames, so handles are kept and tested after each
    // wait.
    engine::Ref<engine::Transform> self(&that), goal(&target);
    Vector3 p0 = that.position();
    Vector3 tp = target.position();
    // This is the control point, not the top of the arc: with both ends at height 0 and jumpHeight
    // 4, the curve reaches 2 at u = 0.5.
    Vector3 p1{(p0.x + tp.x) * 0.5f, p0.y + jumpHeight, (p0.z + tp.z) * 0.5f};
    float elapsed = 0;
    // A jumpTime of zero skips the loop, so the division by it is never reached.
    while (elapsed < jumpTime) {
        if (!self || !goal) co_return;
        float u = elapsed / jumpTime;
        // The start and control point stay fixed while the end is read anew, so the path bends
        // after a moving target.
        self->setPosition(BezierCurve::QuadraticCurve(p0, p1, goal->position(), u));
        elapsed += self->object().scene().time().deltaTime();
        co_await engine::NextFrame{};
    }
    if (self) self->object().SetActive(activeEnd);
}

}  // namespace game
