#pragma once
#include "engine/math/Vector2.h"

namespace engine {

class Scene;

/// Size of the screen in pixels: the platform's (updated on window resize), or the
/// portrait default 540 x 1168 in bare scenes without a platform.
struct Screen {
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 1168;
    static Vector2 Size(const Scene& scene);
};

}  // namespace engine
