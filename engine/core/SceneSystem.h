#pragma once

namespace engine {

class Scene;

/// An engine service that takes part in the frame loop (physics, tweens, audio, UI,
/// rendering...). Hooks run in ascending `order()` within each phase.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// Frame start: input and UI pointer events.
    virtual void OnFrameBegin(Scene&) {}
    /// One physics step, after the components' FixedUpdate.
    virtual void OnFixedStep(Scene&, float /*dt*/) {}
    /// After the per-frame updates and timed routines (tweens).
    virtual void OnAfterUpdate(Scene&) {}
    /// After the after-frame updates.
    virtual void OnRender(Scene&) {}
    /// After end-of-frame destruction.
    virtual void OnFrameEnd(Scene&) {}
    /// The scene is shutting down; release references to its objects.
    virtual void OnShutdown(Scene&) {}
    virtual int order() const { return 0; }
};

}  // namespace engine
