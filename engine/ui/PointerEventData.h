#pragma once
#include "engine/math/Vector2.h"

namespace engine {

class SceneObject;

/// One pointer's event: where it is (screen pixels, origin bottom left), how far it moved
/// since the last event, where it went down, and which finger it is (-1 for the mouse,
/// touch fingers by their device id, -100 and below for keyboard and gamepad bindings).
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    /// The object that received the pointer-down (null before).
    SceneObject* pointerPress = nullptr;
    /// The object under the pointer now (null over nothing).
    SceneObject* pointerEnter = nullptr;
    bool dragging = false;
    /// Set by a handler to mark the event consumed.
    bool used = false;
    void Use() { used = true; }
};

}  // namespace engine
