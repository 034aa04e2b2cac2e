#pragma once
#include <string_view>

namespace engine {

/// Implemented by components that react to events raised by the animation on the same
/// object, like footsteps ("Footstep") of the run cycle.
class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view name) = 0;
};

}  // namespace engine
