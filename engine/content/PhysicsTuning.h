#pragma once

namespace engine {

/// Physics settings a designer tunes (content "Engine/Physics").
struct PhysicsTuning {
    /// Seconds a body must stay nearly still before it sleeps. A sleeping body costs the
    /// step nothing until something wakes it.
    float sleepSeconds = 1.0f;
};

}  // namespace engine
