/*
 * Builds a TweenSpec for each kind of motion and hands it to the TweenSystem of the target's
 * scene, which is created when first needed. Transform helpers fill in a kind and an end value
 * that the system applies itself, while value, colour and text helpers pack their getter and
 * setter into a function called with the eased progress. The address of the target serves as the
 * key, so the kill and count calls find a tween through the same object it was started on.
 */
#include "engine/tween/Tweens.h"

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {

// Objects that are neither scene objects nor components have no scene: starting on them gives an
// empty handle, and killing or counting gives 0.
Scene* SceneOf(const Object& o) {
    if (auto* so = dynamic_cast<const SceneObject*>(&o)) return &so->scene();
    if (auto* c = dynamic_cast<const Component*>(&o)) return &c->scene();
    return nullptr;
}

TweenSpec TransformSpec(Transform& t, TweenKind kind, float duration) {
    TweenSpec s;
    s.kind = kind;
    // The key is the transform's own address, so these tweens are not found by passing the scene
    // object that owns it.
    s.key = &t;
    s.life = t.life();
    s.transform = &t;
    s.duration = duration;
    return s;
}

Tween StartOn(Transform& t, TweenSpec spec) { return TweenSystem::Of(t.object().scene()).Start(std::move(spec)); }

// Sets key and life itself, so callers leave both empty in the spec.
Tween StartOn(Object& target, TweenSpec spec) {
    Scene* scene = SceneOf(target);
    if (!scene) return {};
    spec.key = &target;
    spec.life = target.life();
    return TweenSystem::Of(*scene).Start(std::move(spec));
}

Tween AxisTween(Transform& t, TweenKind kind, int axis, float value, float duration) {
    TweenSpec s = TransformSpec(t, kind, duration);
    // Axis 1 gives mask 2, so y alone is driven. The zeros left in the other parts of to are never
    // written to the transform.
    s.axes = static_cast<std::uint8_t>(1u << axis);
    s.to[axis] = value;
    return StartOn(t, std::move(s));
}

/// Byte offsets where the text may be cut: cuts[k] ends the k-th visible character and
/// any tags right after it. A '<' opens a tag only when a '>' closes it before the next '<'.
std::vector<std::size_t> Cuts(const std::string& s) {
    // The leading 0 stands for no letters shown, so the size is one more than the letter count.
    // "<b>Hi</b>" gives 0, 4 and 9.
    std::vector<std::size_t> cuts{0};
    std::size_t i = 0;
    // Returns the offset just past a tag, or 0 when the '<' is ordinary text: empty brackets, a
    // line break or another '<' inside, or no '>' within the next 127 bytes.
    auto tagEnd = [&](std::size_t at) -> std::size_t {
        if (s[at] != '<') return 0;
        for (std::size_t j = at + 1; j < s.size() && j < at + 128; ++j) {
            if (s[j] == '<' || s[j] == '\n') return 0;
            if (s[j] == '>') return j > at + 1 ? j + 1 : 0;
        }
        return 0;
    };
    while (i < s.size() && tagEnd(i)) i = tagEnd(i);  // leading tags belong to the first letter
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        // Length of a UTF-8 character from its first byte. A stray continuation byte counts as one
        // character, so the scan still moves forward.
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
        // Text that ends in the middle of a character must not push the cut past its end.
        i = std::min(s.size(), i + len);
        while (i < s.size() && tagEnd(i)) i = tagEnd(i);
        cuts.push_back(i);
    }
    return cuts;
}

}  // namespace

Tween Tweens::Move(Transform& t, Vector3 to, float duration) {
    TweenSpec s = TransformSpec(t, TweenKind::Position, duration);
    s.to = to;
    return StartOn(t, std::move(s));
}
Tween Tweens::MoveX(Transform& t, float x, float d) { return AxisTween(t, TweenKind::Position, 0, x, d); }
Tween Tweens::MoveY(Transform& t, float y, float d) { return AxisTween(t, TweenKind::Position, 1, y, d); }
Tween Tweens::MoveZ(Transform& t, float z, float d) { return AxisTween(t, TweenKind::Position, 2, z, d); }

Tween Tweens::LocalMove(Transform& t, Vector3 to, float duration) {
    TweenSpec s = TransformSpec(t, TweenKind::LocalPosition, duration);
    s.to = to;
    return StartOn(t, std::move(s));
}
Tween Tweens::LocalMoveX(Transform& t, float x, float d) { return AxisTween(t, TweenKind::LocalPosition, 0, x, d); }
Tween Tweens::LocalMoveY(Transform& t, float y, float d) { return AxisTween(t, TweenKind::LocalPosition, 1, y, d); }
Tween Tweens::LocalMoveZ(Transform& t, float z, float d) { return AxisTween(t, TweenKind::LocalPosition, 2, z, d); }

// A quaternion holds a pose, not a number of turns, so an Euler target of 360 degrees names the
// same pose as 0.
Tween Tweens::Rotate(Transform& t, Vector3 euler, float duration) { return Rotate(t, Quaternion::Euler(euler), duration); }
Tween Tweens::Rotate(Transform& t, Quaternion to, float duration) {
    TweenSpec s = TransformSpec(t, TweenKind::Rotation, duration);
    s.toRotation = to;
    return StartOn(t, std::move(s));
}
Tween Tweens::LocalRotate(Transform& t, Vector3 euler, float duration) {
    return LocalRotate(t, Quaternion::Euler(euler), duration);
}
Tween Tweens::LocalRotate(Transform& t, Quaternion to, float duration) {
    TweenSpec s = TransformSpec(t, TweenKind::LocalRotation, duration);
    s.toRotation = to;
    return StartOn(t, std::move(s));
}

// The target is a fixed point. The heading to it is worked out once, when the tween begins, and
// does not follow the transform if it moves meanwhile.
Tween Tweens::LookAtY(Transform& t, Vector3 target, float duration) {
    TweenSpec s = TransformSpec(t, TweenKind::LookAtY, duration);
    s.to = target;
    return StartOn(t, std::move(s));
}

Tween Tweens::Scale(Transform& t, Vector3 to, float duration) {
    TweenSpec s = TransformSpec(t, TweenKind::LocalScale, duration);
    s.to = to;
    return StartOn(t, std::move(s));
}

// vibrato counts swings per second, as the system multiplies it by the duration. Each update sets
// the local position outright from the one read at the start, so it overrides a local move running
// at the same time.
Tween Tweens::ShakePosition(Transform& t, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    TweenSpec s = TransformSpec(t, TweenKind::Shake, duration);
    s.strength = strength;
    s.vibrato = vibrato;
    s.randomness = randomness;
    s.fadeOut = fadeOut;
    return StartOn(t, std::move(s));
}

// A null owner gives an empty handle, and fn is never called.
Tween Tweens::Float(Object* owner, float from, float to, float duration, TweenSetter<float> fn) {
    TweenSpec s;
    s.duration = duration;
    s.apply = [fn = std::move(fn), from, to](float e, bool) {
        if (fn) fn(from + (to - from) * e);
    };
    if (owner) return StartOn(*owner, std::move(s));
    return {};
}

// With no key and no life, this tween is reached through its handle alone and does not end with
// any object, so whatever fn captures must outlive it.
Tween Tweens::Float(Scene& scene, float from, float to, float duration, TweenSetter<float> fn) {
    TweenSpec s;
    s.duration = duration;
    s.apply = [fn = std::move(fn), from, to](float e, bool) {
        if (fn) fn(from + (to - from) * e);
    };
    return TweenSystem::Of(scene).Start(std::move(s));
}

Tween Tweens::To(Object& target, TweenGetter<float> get, TweenSetter<float> set, float end,
                 float duration) {
    TweenSpec s;
    s.duration = duration;
    // The lambda is mutable because it stores the start value between calls. The getter runs once,
    // on the first call after the delay, and a missing getter means starting from zero.
    s.apply = [get = std::move(get), set = std::move(set), end, from = 0.0f](float e, bool start) mutable {
        if (start) from = get ? get() : 0.0f;
        if (set) set(from + (end - from) * e);
    };
    return StartOn(target, std::move(s));
}

Tween Tweens::To(Object& target, TweenGetter<Vector3> get, TweenSetter<Vector3> set, Vector3 end,
                 float duration) {
    TweenSpec s;
    s.duration = duration;
    s.apply = [get = std::move(get), set = std::move(set), end, from = Vector3()](float e, bool start) mutable {
        if (start) from = get ? get() : Vector3();
        if (set) set(Vector3::LerpUnclamped(from, end, e));
    };
    return StartOn(target, std::move(s));
}

Tween Tweens::To(Object& target, TweenGetter<Color> get, TweenSetter<Color> set, Color end,
                 float duration) {
    TweenSpec s;
    s.duration = duration;
    s.apply = [get = std::move(get), set = std::move(set), end, from = Color()](float e, bool start) mutable {
        if (start) from = get ? get() : Color();
        // Channels are not clamped, so an overshooting ease can pass values beyond the two colours
        // to the setter.
        if (set)
            set({from.r + (end.r - from.r) * e, from.g + (end.g - from.g) * e, from.b + (end.b - from.b) * e,
                 from.a + (end.a - from.a) * e});
    };
    return StartOn(target, std::move(s));
}

Tween Tweens::Fade(Object& target, TweenGetter<Color> get, TweenSetter<Color> set, float alpha,
                   float duration) {
    TweenSpec s;
    s.duration = duration;
    s.apply = [get = std::move(get), set = std::move(set), alpha, from = 0.0f](float e, bool start) mutable {
        // The colour is read again on each update and just its alpha replaced, so changes made to
        // red, green and blue during the fade survive.
        Color c = get ? get() : Color();
        if (start) from = c.a;
        c.a = from + (alpha - from) * e;
        if (set) set(c);
    };
    return StartOn(target, std::move(s));
}

Tween Tweens::Typewriter(Object& target, std::function<std::string()> get,
                         std::function<void(const std::string&)> set, std::string text, float duration) {
    TweenSpec s;
    s.duration = duration;
    // Must come before text is moved into the lambda below.
    std::vector<std::size_t> cuts = Cuts(text);
    s.apply = [get = std::move(get), set = std::move(set), to = std::move(text), cuts = std::move(cuts),
               from = std::string(), fromCuts = std::vector<std::size_t>(), out = std::string(),
               shown = std::size_t(-1)](float e, bool start) mutable {
        if (start) {
            from = get ? get() : std::string();
            fromCuts = Cuts(from);
        }
        const std::size_t letters = cuts.size() - 1;
        // Clamped because an overshooting ease would otherwise index outside cuts.
        float p = Mathf::Clamp01(e) * static_cast<float>(letters);
        // The small bias counts a letter whose product lands just under a whole number through
        // float rounding.
        std::size_t k = std::min(letters, static_cast<std::size_t>(std::floor(p + 1e-4f)));
        // Between letters the text is unchanged, so the string is not rebuilt and the setter not
        // called.
        if (k == shown) return;
        shown = k;
        // Cutting at these offsets never splits a tag or a multi-byte character. Typing "Hey" over
        // "abc" shows "Hbc" after one letter.
        out.assign(to, 0, cuts[k]);
        // What is not typed yet still shows the old text, letter for letter.
        if (k + 1 < fromCuts.size()) out.append(from, fromCuts[k], std::string::npos);
        if (set) set(out);
    };
    return StartOn(target, std::move(s)).SetEase(Ease::Linear);
}

// The delay is used as the tween's duration, so even a delay of 0 calls fn in a later update and
// not from here. The call has no target: cancel it through the handle if something fn uses goes
// away first.
Tween Tweens::DelayedCall(Scene& scene, float delay, TweenCallback fn, bool ignoreTimeScale) {
    TweenSpec s;
    s.kind = TweenKind::Call;
    s.duration = delay;
    s.mode = ignoreTimeScale ? UpdateMode::RealTime : UpdateMode::Normal;
    s.onComplete = std::move(fn);
    return TweenSystem::Of(scene).Start(std::move(s));
}

int Tweens::Kill(const Transform& t, bool complete) {
    // Looks the system up without creating it, since a scene that has none has no tweens to kill.
    auto* sys = t.object().scene().GetSystem<TweenSystem>();
    return sys ? sys->Kill(&t, complete) : 0;
}

// Matches tweens started on this very object; those on its transform carry a different key.
int Tweens::Kill(const Object& target, bool complete) {
    Scene* scene = SceneOf(target);
    auto* sys = scene ? scene->GetSystem<TweenSystem>() : nullptr;
    return sys ? sys->Kill(&target, complete) : 0;
}

int Tweens::CountOf(const Transform& t) {
    auto* sys = t.object().scene().GetSystem<TweenSystem>();
    return sys ? sys->CountOf(&t) : 0;
}

int Tweens::CountOf(const Object& target) {
    Scene* scene = SceneOf(target);
    auto* sys = scene ? scene->GetSystem<TweenSystem>() : nullptr;
    return sys ? sys->CountOf(&target) : 0;
}

}  // namespace engine
