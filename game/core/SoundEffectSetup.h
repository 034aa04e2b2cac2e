#pragma once
#include <string>

namespace engine {
class Transform;
}

namespace game {

/// One effect request, as the three PlayEffect overloads fill it.
struct SoundEffectSetup {
    /// The same key plays at most once per `delta` seconds of game time.
    float delta = 0.03f;
    /// Appended to the clip name to form the key.
    std::string key;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    /// When set, the player follows this transform and sounds positional.
    engine::Transform* spacialParent = nullptr;
    float spacialMaxDistance = 10;
};

/// A pitch drawn from the scene's generator in [min, max), only when the effect is played.
struct PitchRange {
    float min = 1;
    float max = 1;
};

}  // namespace game
