#pragma once

namespace game {

class StateController;

/// One behaviour of an AI racer. States only choose where to go; the controller that owns
/// them steers the racer there. A state is a plain record held by its controller, so its
/// tuning values come with the racer's template.
class State {
public:
    virtual ~State() = default;

    /// The controller that entered the state last.
    StateController* stateController = nullptr;

    /// Every override stores the controller first.
    virtual void OnEnter(StateController& controller) { stateController = &controller; }
    /// Once per frame while current.
    virtual void OnUpdate() {}
    /// Once per physics step while current.
    virtual void OnFixedUpdate() {}
    virtual void OnExit() {}
    /// Name for logs and the trace.
    virtual const char* name() const = 0;

    template <class R>
    static void Reflect(R&) {}
};

}  // namespace game
