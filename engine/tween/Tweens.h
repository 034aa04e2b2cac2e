#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class Scene;
class Transform;

/// Starting points for tweens. Each returns a running Tween to configure further
/// (ease, loops, clock, delay, callbacks). Start values are read on the first update,
/// so a value set just before starting (scale 0, alpha 0...) is where the tween begins.
///
/// Targets: a Transform (its tweens are killed and counted through the Transform),
/// or any engine Object for getter/setter tweens (an image, a text label, a renderer).
/// A tween whose target is destroyed ends silently, without its completion callback.
class Tweens {
public:
    // Transforms.
    static Tween Move(Transform& t, Vector3 to, float duration);
    static Tween MoveX(Transform& t, float x, float duration);
    static Tween MoveY(Transform& t, float y, float duration);
    static Tween MoveZ(Transform& t, float z, float duration);
    static Tween LocalMove(Transform& t, Vector3 to, float duration);
    static Tween LocalMoveX(Transform& t, float x, float duration);
    static Tween LocalMoveY(Transform& t, float y, float duration);
    static Tween LocalMoveZ(Transform& t, float z, float duration);
    /// World rotation to Euler angles (degrees), the shortest way.
    static Tween Rotate(Transform& t, Vector3 euler, float duration);
    static Tween Rotate(Transform& t, Quaternion to, float duration);
    static Tween LocalRotate(Transform& t, Vector3 euler, float duration);
    static Tween LocalRotate(Transform& t, Quaternion to, float duration);
    /// Turns about the world vertical axis only until forward faces `target` (seen from
    /// above); pitch and roll keep their start values.
    static Tween LookAtY(Transform& t, Vector3 target, float duration);
    static Tween Scale(Transform& t, Vector3 to, float duration);
    static Tween Scale(Transform& t, float uniform, float duration) { return Scale(t, Vector3{uniform, uniform, uniform}, duration); }
    /// Shakes the local position around where it starts: `vibrato` swings per second,
    /// each within `randomness` degrees of the way back, offsets up to `strength` per axis,
    /// shrinking to nothing with `fadeOut`; it ends where it started.
    static Tween ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    static Tween ShakePosition(Transform& t, float duration, float strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true) {
        return ShakePosition(t, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
    }

    // Values through getters and setters.
    /// `fn` gets from .. to; the tween belongs to `owner` (a scene object or component:
    /// killed with it, counted on it). A null owner starts nothing.
    static Tween Float(Object* owner, float from, float to, float duration, TweenSetter<float> fn);
    /// The same without an owner: only its handle reaches it.
    static Tween Float(Scene& scene, float from, float to, float duration, TweenSetter<float> fn);
    static Tween To(Object& target, TweenGetter<float> get, TweenSetter<float> set, float end, float duration);
    static Tween To(Object& target, TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 end,
                    float duration);
    static Tween To(Object& target, TweenGetter<Color> get, TweenSetter<Color> set, Color end,
                    float duration);
    /// Alpha only: red, green and blue keep whatever the target has meanwhile.
    static Tween Fade(Object& target, TweenGetter<Color> get, TweenSetter<Color> set, float alpha,
                      float duration);
    /// Types `text` out letter by letter over `duration` (linear unless eased otherwise),
    /// replacing what `get` returned at the start; rich-text tags such as
    /// <color=#ff0000>..</color> appear whole, never cut, and take no time.
    static Tween Typewriter(Object& target, std::function<std::string()> get,
                            std::function<void(const std::string&)> set, std::string text, float duration);

    // Calls.
    /// Calls `fn` once after `delay` seconds (real time unless `ignoreTimeScale` is false).
    static Tween DelayedCall(Scene& scene, float delay, TweenCallback fn, bool ignoreTimeScale = true);

    // Targets.
    /// Kills every tween on the target; with `complete` each first jumps to its end and
    /// runs its completion callback. Returns how many were running.
    static int Kill(const Transform& t, bool complete = false);
    static int Kill(const Object& target, bool complete = false);
    static int CountOf(const Transform& t);
    static int CountOf(const Object& target);
};

}  // namespace engine
