/*
 * Routes pointer input to UI elements and feeds canvas graphics to the renderer. Drawing and hit
 * testing both go through UpdateCanvases, so they share one canvas order and work on a fresh
 * layout. ProcessPointer keeps a slot per pointer: Down records the press, click and drag targets,
 * Move updates hover or drags, and Up or Cancel delivers the ending events and clears the targets.
 * SimulatePress and SimulateRelease use the same slots but start from a given object instead of a
 * raycast.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/UiMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

EventSystem& EventSystem::Of(Scene& scene) {
    if (auto* e = scene.GetSystem<EventSystem>()) return *e;
    EventSystem& e = scene.AddSystem<EventSystem>();
    // Done only on creation: from here on the render world asks this system for its UI quads.
    RenderWorld::Of(scene).setUiSource(&e);
    return e;
}

void EventSystem::Add(Canvas* c) {
    // A repeated Add keeps the first place, which decides the order between canvases that sort
    // equal.
    if (std::find(registered_.begin(), registered_.end(), c) == registered_.end()) registered_.push_back(c);
}

void EventSystem::Remove(Canvas* c) {
    auto it = std::find(registered_.begin(), registered_.end(), c);
    if (it != registered_.end()) registered_.erase(it);
}

const std::vector<Canvas*>& EventSystem::UpdateCanvases(Scene&) {
    canvases_.clear();
    // Nested canvases are left out because the root's Collect already walks through them; listing
    // them too would draw their graphics twice.
    for (Canvas* c : registered_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases_.push_back(c);
    SortCanvases(canvases_);
    for (Canvas* c : canvases_) c->UpdateLayout();
    return canvases_;
}

void EventSystem::FillUiMesh(Scene& scene, UiMesh& mesh, const Camera* camera) {
    for (Canvas* c : UpdateCanvases(scene)) {
        const Camera* wc = c->isWorldSpace() ? c->worldCamera() : nullptr;
        // A world canvas is written only for its own camera, while screen canvases are written
        // whichever camera is passed.
        if (c->isWorldSpace() && (!wc || wc != camera)) continue;
        mesh.BeginSpace(c->isWorldSpace(), wc);
        for (const Graphic* g : c->graphics()) g->PopulateMesh(mesh);
    }
}

Graphic* EventSystem::Raycast(Scene& scene, Vector2 pos) {
    const auto& cs = UpdateCanvases(scene);
    // Both loops run backwards because the last thing drawn lies on top, so the first hit is the
    // topmost one.
    for (std::size_t i = cs.size(); i-- > 0;) {
        const Canvas* c = cs[i];
        const Camera* cam = c->eventCamera();
        if (c->isWorldSpace() && !cam) continue;
        const auto& gs = c->graphics();
        for (std::size_t k = gs.size(); k-- > 0;) {
            Graphic* g = gs[k];
            if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
            const RectTransform* rt = g->rectTransform();
            if (rt && RectTransform::RectangleContainsScreenPoint(*rt, pos, cam)) return g;
        }
    }
    return nullptr;
}

EventSystem::Pointer* EventSystem::FindPointer(int id, bool create) {
    for (auto& p : pointers_)
        if (p.used && p.id == id) return &p;
    if (!create) return nullptr;
    for (auto& p : pointers_)
        if (!p.used) {
            // Resetting the whole slot keeps targets and positions of an earlier pointer from
            // leaking into this one.
            p = Pointer{};
            p.used = true;
            p.id = id;
            p.data.pointerId = id;
            return &p;
        }
    // All slots are taken: callers get null and drop the event.
    return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    // Hovering counts as well as holding, since either an enter or a press target is enough.
    for (auto& p : pointers_)
        if (p.used && p.id == pointerId) return p.enter.get() != nullptr || p.press.get() != nullptr;
    return false;
}

void EventSystem::SetEnter(Pointer& p, SceneObject* now) {
    SceneObject* before = p.enter.get();
    if (before == now) return;
    p.data.pointerEnter = now;
    // Exit goes out before enter. Moving between two plain children of one button therefore sends
    // that button an exit and then an enter.
    if (before) ExecuteHierarchy<IPointerExitHandler>(before, [&](IPointerExitHandler& h) { h.OnPointerExit(p.data); });
    p.enter = now;
    if (now) ExecuteHierarchy<IPointerEnterHandler>(now, [&](IPointerEnterHandler& h) { h.OnPointerEnter(p.data); });
}

void EventSystem::ProcessPointer(Scene& scene, int id, PointerPhase phase, Vector2 pos) {
    // Only Down and Move may open a slot; an Up or Cancel for an unknown pointer is ignored.
    Pointer* p = FindPointer(id, phase == PointerPhase::Down || phase == PointerPhase::Move);
    if (!p) return;
    PointerEventData& d = p->data;
    d.used = false;
    d.delta = pos - d.position;
    d.position = pos;

    if (phase == PointerPhase::Down) {
        if (p->pressed) ProcessPointer(scene, id, PointerPhase::Cancel, pos);
        // A finger that just landed has no earlier position to measure a movement from.
        d.delta = {};
        d.pressPosition = pos;
        d.dragging = false;
        Graphic* hit = Raycast(scene, pos);
        SceneObject* hitObject = hit ? &hit->object() : nullptr;
        SetEnter(*p, hitObject);
        SceneObject* press =
            ExecuteHierarchy<IPointerDownHandler>(hitObject, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
        SceneObject* click = FindHandler<IPointerClickHandler>(hitObject);
        // The press target later receives OnPointerUp, so an element without a down handler is
        // still captured through its click or up handler.
        if (!press) press = click;
        if (!press) press = FindHandler<IPointerUpHandler>(hitObject);
        p->press = press;
        p->click = click;
        // Searched separately from the press target, so a button can take the press while an
        // ancestor takes the drag.
        p->drag = FindHandler<IDragHandler>(hitObject);
        d.pointerPress = press;
        p->pressed = true;
        return;
    }

    if (phase == PointerPhase::Move) {
        // While a pressed pointer has a drag target, hover stays where it was and no raycast is
        // made.
        if (!p->pressed || !p->drag) SetEnter(*p, [&] {
            Graphic* g = Raycast(scene, pos);
            return g ? &g->object() : nullptr;
        }());
        if (!p->pressed) return;
        SceneObject* drag = p->drag.get();
        if (!drag) return;
        // Measured from the press point, not from the last move: with threshold 4, a press at (10,
        // 10) that reaches (13, 14) has travelled 5 and begins dragging. OnDrag follows within the
        // same event.
        if (!d.dragging && Vector2::Distance(pos, d.pressPosition) >= dragThreshold) {
            d.dragging = true;
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        }
        if (d.dragging) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
        return;
    }

    // Up or Cancel.
    if (p->pressed) {
        SceneObject* press = p->press.get();
        // Up comes first, then the click, then the end of the drag; Cancel leaves out only the
        // click.
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        if (phase == PointerPhase::Up) {
            // A fresh raycast decides the click: the pointer may leave the element and come back,
            // but must be released over the click handler found at Down.
            Graphic* hit = Raycast(scene, pos);
            SceneObject* now = FindHandler<IPointerClickHandler>(hit ? &hit->object() : nullptr);
            if (now && now == p->click.get())
                Execute<IPointerClickHandler>(now, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
        }
        if (d.dragging)
            if (SceneObject* drag = p->drag.get())
                Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    p->pressed = false;
    d.dragging = false;
    d.pointerPress = nullptr;
    p->press = nullptr;
    p->click = nullptr;
    p->drag = nullptr;
    if (id != -1) {
        // A lifted finger is gone; the mouse stays to hover.
        SetEnter(*p, nullptr);
        p->used = false;
    }
}

void EventSystem::SimulatePress(SceneObject& target, int id) {
    Pointer* p = FindPointer(id, true);
    if (!p) return;
    PointerEventData& d = p->data;
    Vector3 w = target.transform().position();
    d.position = d.pressPosition = {w.x, w.y};
    d.delta = {};
    d.used = false;
    SceneObject* press =
        ExecuteHierarchy<IPointerDownHandler>(&target, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    SceneObject* click = FindHandler<IPointerClickHandler>(&target);
    // Falling back to the target itself keeps the pointer captured, so IsPointerOverUI reports it
    // even when nothing handles the press.
    p->press = press ? press : (click ? click : &target);
    p->click = click;
    p->pressed = true;
    d.pointerPress = p->press.get();
}

void EventSystem::SimulateRelease(SceneObject& target, int id, bool click) {
    Pointer* p = FindPointer(id, false);
    if (!p || !p->pressed) return;
    PointerEventData& d = p->data;
    d.used = false;
    Execute<IPointerUpHandler>(p->press.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // Checked after OnPointerUp, whose handler may have deactivated the target; in that case no
    // click follows.
    if (click && p->click.get() && target.activeInHierarchy())
        Execute<IPointerClickHandler>(p->click.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    p->used = false;
    p->pressed = false;
}

void EventSystem::OnFrameBegin(Scene&) {}

void EventSystem::Register(Joystick* j) {
    if (std::find(joysticks_.begin(), joysticks_.end(), j) == joysticks_.end()) joysticks_.push_back(j);
}

void EventSystem::Unregister(Joystick* j) {
    auto it = std::find(joysticks_.begin(), joysticks_.end(), j);
    if (it != joysticks_.end()) joysticks_.erase(it);
}

void EventSystem::OnShutdown(Scene&) {
    // Registered canvases and joysticks stay listed here; they leave through Remove and
    // Unregister.
    for (auto& p : pointers_) p = Pointer{};
    canvases_.clear();
}

}  // namespace engine
