#pragma once

namespace engine {

/// Physics settings a designer tunes (content "Engine/Physics").
struct PhysicsTuning {
    /// Seconds a body must stay nearly still before it sleeps. A sleeping body costs the
    /// step nothing until something wakes it.
    float sleepSeconds = 1.0f;
    /// Most passes the contact solver makes over a step's contacts. More settle piles and
    /// pushes more exactly, and every pass costs as much as the first.
    int solverIterations = 5;
    /// The solver stops early once a pass changed the contacts' velocities by less than
    /// this (the sum of their squares, in m^2/s^2). 0 makes every pass.
    float solverResidualThreshold = 1e-3f;
    /// Fastest a body may turn, in radians per second: a hard kick on a light body spins it
    /// no faster, so it tumbles instead of drilling through what it lands on.
    float maxAngularSpeed = 50;
};

}  // namespace engine
