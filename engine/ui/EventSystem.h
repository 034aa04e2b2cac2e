#pragma once
#include <array>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/UiDrawSource.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class Scene;
class SceneObject;
class Canvas;
class Graphic;
class Joystick;

enum class PointerPhase { Down, Move, Up, Cancel };

/// Sends pointer events to the UI: the topmost raycast target under a pointer gets
/// down, up, click, drag and enter/exit. A pressed pointer is captured by the element it
/// went down on until it is released. Several pointers (fingers) work at once. It keeps
/// the enabled canvases and hands their quads to the renderer.
class EventSystem : public SceneSystem, public UiDrawSource {
public:
    static constexpr int kMaxPointers = 12;
    /// Pixels a pressed pointer must travel before a drag begins.
    float dragThreshold = 4;

    /// The scene's event system, created on first use.
    static EventSystem& Of(Scene& scene);

    /// Handles one pointer event now (the input system calls it at frame start).
    void ProcessPointer(Scene& scene, int pointerId, PointerPhase phase, Vector2 screenPosition);
    /// The topmost raycast target under a screen point, or null.
    Graphic* Raycast(Scene& scene, Vector2 screenPosition);
    /// Lays out every canvas and returns them in drawing order.
    const std::vector<Canvas*>& UpdateCanvases(Scene& scene);
    /// Enabled canvases (they register themselves), in registration order.
    void Add(Canvas* c);
    void Remove(Canvas* c);
    /// Lays the canvases out and writes the quads of those seen through `camera`.
    void FillUiMesh(Scene& scene, UiMesh& mesh, const Camera* camera) override;
    /// True while the pointer is held down over (or captured by) some element.
    bool IsPointerOverUI(int pointerId) const;

    /// Presses and releases an element directly (keyboard and gamepad bindings): down,
    /// then up and a click on release, as if a finger tapped it.
    void SimulatePress(SceneObject& target, int pointerId);
    void SimulateRelease(SceneObject& target, int pointerId, bool click = true);

    /// Handler delivery: the first object from `start` upwards with a component of
    /// interface I; calls `fn` on each such component there. Returns that object.
    template <class I, class F>
    static SceneObject* ExecuteHierarchy(SceneObject* start, F&& fn);
    template <class I, class F>
    static bool Execute(SceneObject* target, F&& fn);
    template <class I>
    static SceneObject* FindHandler(SceneObject* start);

    /// Enabled joysticks (they register themselves), for keyboard and gamepad driving.
    const std::vector<Joystick*>& joysticks() const { return joysticks_; }
    void Register(Joystick* j);
    void Unregister(Joystick* j);

    void OnFrameBegin(Scene& scene) override;
    void OnShutdown(Scene&) override;
    int order() const override { return -100; }

private:
    struct Pointer {
        bool used = false;
        int id = 0;
        bool pressed = false;
        PointerEventData data;
        Ref<SceneObject> press, click, drag, enter;
    };
    Pointer* FindPointer(int id, bool create);
    void SetEnter(Pointer& p, SceneObject* now);

    std::array<Pointer, kMaxPointers> pointers_{};
    std::vector<Canvas*> registered_;  // registration order: canvases of one sorting order draw in it
    std::vector<Canvas*> canvases_;
    std::vector<Joystick*> joysticks_;
};

template <class I>
SceneObject* EventSystem::FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components())
            if (c->enabled() && dynamic_cast<I*>(c.get())) return o;
    }
    return nullptr;
}

template <class I, class F>
bool EventSystem::Execute(SceneObject* target, F&& fn) {
    if (!target || !target->activeInHierarchy()) return false;
    bool any = false;
    // Index loop: a handler may add components.
    for (std::size_t i = 0; i < target->components().size(); ++i) {
        Component* c = target->components()[i].get();
        if (!c->enabled()) continue;
        if (auto* h = dynamic_cast<I*>(c)) {
            fn(*h);
            any = true;
        }
    }
    return any;
}

template <class I, class F>
SceneObject* EventSystem::ExecuteHierarchy(SceneObject* start, F&& fn) {
    SceneObject* t = FindHandler<I>(start);
    if (t) Execute<I>(t, fn);
    return t;
}

}  // namespace engine
